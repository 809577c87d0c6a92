pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// Page navigation for screens deep in the tree: the root's page stack listens.
QtObject {
    signal pushRequested(Component page, var properties)
    signal popRequested

    function push(page: Component, properties: var) {
        pushRequested(page, properties === undefined ? {} : properties);
    }
    function pop() {
        popRequested();
    }
}
