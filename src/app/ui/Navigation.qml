pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// Page navigation for screens deep in the tree: the root's page stack listens.
QtObject {
    // `page`: a component, or the address of a page's file, whose types then load as it opens.
    signal pushRequested(var page, var properties)
    signal popRequested

    function push(page: var, properties: var) {
        pushRequested(page, properties === undefined ? {} : properties);
    }
    function pop() {
        popRequested();
    }
}
