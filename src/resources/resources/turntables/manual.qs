// A hand-turned table: the user turns the object and releases the camera; the program
// only counts the positions. Start from this file to write a script for a device of your
// own: define the entry points your device supports and build its panels here.

setup.addLabel("Turn the table by hand.");
control.addLabel("Turn the table to the next position when asked.");

function exConnect() {
    host.messageLog("ready!");
    control.setEnabled(true);
    host.connected(true);
    return true;
}

function exDisconnect() {
    return true;
}

function exClose() {
    return true;
}

function exIsConnected() {
    return true;
}

function exMultirow() {
    return false;
}

function exStart(columns, rows) {
    return true;
}

function exMoveTo(column, row) {
    return true;
}

function exStep() {
    return true;
}

function exQuickShoot(columns, rows) {
    return true;
}

function exTriggerCamera() {
    return true;
}

function exAbort() {
    return true;
}
