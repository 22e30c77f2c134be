// Rows the media sections of the skin properties panel (PDF Document, Video, Seekbar)
// share: a file field with its open button and missing-file icon, an editor boxed at its
// own width, editors named after their property, and a binding that does more when it
// shows a value.
#pragma once

#include "common/bcboundwidget.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/model/skinpropertyids.h"

#include <QString>

#include <functional>

class BcFileLabelEdit;
class BcWarningIcon;
class QWidget;

namespace skinmediarows {

// Where a video comes from.
constexpr int videoFile = 0;
constexpr int videoUrl = 1;
constexpr int videoYoutube = 2;
constexpr int videoVimeo = 3;

// The binding of an editor with something more to do before or after it shows a value.
BcBoundWidget showingAlso(const BcBoundWidget &inner, const std::function<void()> &before,
                          const std::function<void()> &after);

// A file row: the field with its open button, the missing-file icon and a stretch.
struct MediaFileRow
{
    QWidget *row = nullptr;
    BcFileLabelEdit *field = nullptr;
    BcWarningIcon *missing = nullptr;
};

// lastFolder is the panel's folder last used, which every row's dialog starts in and a
// chosen file moves; it outlives the row.
MediaFileRow mediaFileRow(const QString &title, const QString &filter, QString &lastFolder, QWidget *editorWindow,
                          QWidget *parent);

// A label and an editor in a row of their own that grows no wider than they need.
QWidget *mediaBoxed(QWidget *editor, QWidget *parent, QWidget *after = nullptr);

// Names the editor after the property it edits, so that tests and tools find it.
void nameAfter(QWidget *editor, SkinPropertyIds::PropertiesElements property);

// Whether the model's current element has the warning.
bool currentElementWarns(const SkinModel2SPtr &model, int kind);

} // namespace skinmediarows
