// Emptying layouts before a panel rebuilds its controls.
#pragma once

class QLayout;

// Takes every item out of the layout; widgets are closed and (without deleteItems)
// hidden, never deleted. Nested layouts are emptied first.
void clearLayout(QLayout *layout, bool deleteItems);
