pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The sleep timer's choices: 15 to 90 minutes, and a cancel button while a timer runs.
BottomSheet {
    id: root

    property bool _running: false
    readonly property var minutes: [15, 30, 45, 60, 90]

    // Read once as the picker opens, not followed.
    onAboutToShow: _running = Countdown.remainingMs(PlayerController) >= 0

    Item {
        width: parent.width
        height: content.implicitHeight + 24
        Column {
            id: content
            x: 24
            width: parent.width - 48
            spacing: 12
            AppText {
                width: parent.width
                role: "titleLarge"
                weight: Font.Bold
                text: "Χρονοδιακόπτης ύπνου"
                color: root.scheme.onSurface
            }
            AppText {
                width: parent.width
                role: "bodyMedium"
                text: "Η αναπαραγωγή θα σβήσει σταδιακά"
                color: root.scheme.onSurfaceVariant
            }
            Flow {
                id: chips
                width: parent.width
                spacing: 8
                Keys.onPressed: event => event.accepted = ViewKeys.navigateGroup(chips, event)
                Repeater {
                    model: root.minutes
                    delegate: T.AbstractButton {
                        id: chip
                        required property int modelData
                        objectName: "sleepChip" + modelData
                        text: modelData + " λεπτά"
                        implicitWidth: label.implicitWidth + 32
                        implicitHeight: 32
                        hoverEnabled: true
                        Accessible.name: text
                        Accessible.role: Accessible.Button
                        Keys.onReturnPressed: chip.clicked()
                        Keys.onEnterPressed: chip.clicked()
                        onClicked: {
                            PlayerController.setSleepTimer(chip.modelData);
                            root.close();
                        }
                        background: Rectangle {
                            radius: 8
                            color: "transparent"
                            border.width: 1
                            border.color: root.scheme.outlineVariant
                            StateLayer {
                                radius: 8
                                tint: root.scheme.onSurfaceVariant
                                hovered: chip.hovered
                                pressed: chip.pressed
                                focused: chip.visualFocus
                            }
                        }
                        contentItem: AppText {
                            id: label
                            role: "labelLarge"
                            text: chip.text
                            color: root.scheme.onSurfaceVariant
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }
            AppButton {
                objectName: "sleepCancel"
                visible: root._running
                variant: "text"
                scheme: root.scheme
                iconName: "timer_off"
                text: "Απενεργοποίηση"
                onClicked: {
                    PlayerController.cancelSleepTimer();
                    root.close();
                }
            }
        }
    }
}
