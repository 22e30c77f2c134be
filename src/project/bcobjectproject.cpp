/*
 * Keeps an object project's pictures as one flat list of cells addressed by column, row, state and
 * animation, and beside it the elements, the current view, the active output and the texts derived
 * from the configuration. setDimensions makes the list as long as the product of the four counts,
 * and the index arithmetic elsewhere relies on that. Methods that move cells refresh the image
 * snapshot afterwards, and setters store the new state before they emit their signal, so a
 * listener can read it from the project.
 */
#include "project/bcobjectproject.h"

#include "config/tscconfigobject.h"
#include "project/bcobjectelementhotspot.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectthumbnails.h"

#include <QFileInfo>

BcObjectProject::BcObjectProject()
{
    // Registration lets the element pointer travel as a signal argument through queued
    // connections.
    qRegisterMetaType<BcObjectElementSPtr>();
    thumbnailPool = new QThreadPool(this);
    clearOutputCache();
    // A grid has at least one cell, so the divisions by column, row and state counts never meet a
    // zero.
    setDimensions(1, 1, 1, 1);
}

BcObjectProject::~BcObjectProject()
{
    // Running thumbnail steps reach the cells; let them end before the grid goes.
    if (thumbnailPool)
        thumbnailPool->waitForDone();
    elements.clear();
    activeElement.reset();
    activeOutput.clear();
    // Cells may be held elsewhere and outlive the grid. Their weak pointer would clear itself only
    // in the QObject destructor, after this body, so it is cleared here before the project is
    // taken apart further.
    for (const BcObjectImageSPtr &cell : std::as_const(images)) {
        if (cell)
            cell->project.clear();
    }
    images.clear();
    imageSnapshot.clear();
    delete config;
}

void BcObjectProject::setBaseFolder(const QString &folder)
{
    BcProject::setBaseFolder(folder);
}

// Tries the project file's name first, then the name of the base folder, then the file name of the
// first image. The result is empty when none of them gives a name.
QString BcObjectProject::projectName(bool withFolder) const
{
    if (!config)
        return QString();
    // The name drops every suffix, not only the last.
    QString name = QFileInfo(fileName()).baseName();
    if (name.isEmpty()) {
        QString folder = baseFolder(true);
        // QFileInfo::fileName is empty for a path that ends in a slash, so trailing slashes go
        // first.
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QString last = QFileInfo(folder).fileName();
        // Folder names of three characters or fewer are passed over in favour of the first image's
        // name.
        if (last.size() > 3)
            name = last;
    }
    if (name.isEmpty() && !images.isEmpty() && images.first())
        name = QFileInfo(images.first()->fileName).baseName();
    if (withFolder) {
        QString prefix = QFileInfo(fileName()).path();
        // QFileInfo gives "." as the path of a bare file name; such a project gets no folder
        // prefix.
        if (prefix != QLatin1String(".")) {
            if (!prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
            return prefix + name;
        }
    }
    return name;
}

QString BcObjectProject::expandPlaceholders(const QString &input) const
{
    // The base class replaces its placeholders first; only a text that still holds a dollar sign
    // goes on to the user data codes.
    QString text = BcProject::expandPlaceholders(input);
    if (!config || !text.contains(QLatin1Char('$')))
        return text;
    const TscConfigObjectUserdata *userdata = config->userdata;
    if (!userdata)
        return text;
    // The user data keep their texts as typed, placeholders and all: a text used here
    // comes expanded itself, once (what it names of the user data goes in as typed),
    // so that "Mug $(cols) view" reads in a description as it reads as the title.
    static thread_local int expandingUserdata = 0;
    const auto used = [this](const QString &typed) {
        // The counter is above zero only inside a nested expansion, where texts are returned as
        // typed. This ends the recursion after one level, even when a title names itself.
        if (expandingUserdata > 0 || !typed.contains(QLatin1Char('$')))
            return typed;
        ++expandingUserdata;
        const QString expanded = expandPlaceholders(typed);
        --expandingUserdata;
        return expanded;
    };
    const std::pair<const char *, QString (TscConfigObjectUserdata::*)() const> fields[] = {
        {"$ut", &TscConfigObjectUserdata::title},       {"$ud", &TscConfigObjectUserdata::description},
        {"$ua", &TscConfigObjectUserdata::author},      {"$ue", &TscConfigObjectUserdata::dateTime},
        {"$uc", &TscConfigObjectUserdata::copyright},   {"$us", &TscConfigObjectUserdata::source},
        {"$ui", &TscConfigObjectUserdata::information}, {"$uo", &TscConfigObjectUserdata::comment}};
    for (const auto &[key, field] : fields) {
        const QLatin1String placeholder(key);
        // The check keeps a field that the text does not mention from being read and expanded for
        // nothing.
        if (text.contains(placeholder))
            text.replace(placeholder, used((userdata->*field)()));
    }
    return text;
}

// Answers two-letter keys such as ut or ud with the user data text as typed, without expanding it;
// any other key goes to the base class.
QString BcObjectProject::placeholderValue(const QString &key) const
{
    const TscConfigObjectUserdata *userdata = config ? config->userdata : nullptr;
    if (userdata && key.size() == 2 && key.startsWith(QLatin1Char('u'))) {
        switch (key.at(1).unicode()) {
        case 't': return userdata->title();
        case 'd': return userdata->description();
        case 'a': return userdata->author();
        case 'e': return userdata->dateTime();
        case 'c': return userdata->copyright();
        case 's': return userdata->source();
        case 'i': return userdata->information();
        case 'o': return userdata->comment();
        default: break;
        }
    }
    return BcProject::placeholderValue(key);
}

// Overwrites the typed texts with their expanded form, so the placeholders are gone from the user
// data afterwards. The settings are handled one after the other, and a later one that names an
// earlier one picks up its already expanded text.
void BcObjectProject::expandUserdataPlaceholders()
{
    if (!config || !config->userdata)
        return;
    TscConfigObjectUserdata *userdata = config->userdata;
    // Every user data setting is a text.
    for (const BcSettingInfo *setting : userdata->declaredSettings())
        setting->writeString(*userdata, expandPlaceholders(setting->readString(*userdata)));
}

bool BcObjectProject::isEmpty() const
{
    for (const BcObjectImageSPtr &cell : images) {
        // A null slot counts as content here, just like a cell with a file name.
        if (!cell || !cell->fileName.isEmpty())
            return false;
    }
    return true;
}

QDir BcObjectProject::autoBackupDirectory() const
{
    return objectAutoBackupDirectory();
}

QString BcObjectProject::cloudId() const
{
    return config && config->projectsettings ? config->projectsettings->cloudId() : QString();
}

QString BcObjectProject::cloudAccountId() const
{
    return config && config->projectsettings ? config->projectsettings->cloudAccountId()
                                               : QString();
}

void BcObjectProject::setCloudId(const QString &id, const QString &account)
{
    if (config && config->projectsettings) {
        config->projectsettings->setCloudId(id);
        config->projectsettings->setCloudAccountId(account);
    }
    // Emitted even when there is no configuration to store the ids in.
    emit bcloudIdChanged(id, account);
}

// The name falls back from the expanded title to the project file's base name and then to a fixed
// text, so it is never empty.
void BcObjectProject::cloudDescriptor(QJsonObject &object) const
{
    // Named as the export shows the title, its placeholders expanded.
    QString name = config && config->userdata ? expandPlaceholders(config->userdata->title()) : QString();
    if (name.isEmpty())
        name = QFileInfo(fileName()).baseName();
    if (name.isEmpty())
        name = QStringLiteral("<new>");
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("published"), true);
    object.insert(QStringLiteral("projectType"), QStringLiteral("turnscope"));
}

// ---- grid ----

void BcObjectProject::setDimensions(int newColumns, int newRows, int newStates, int newAnimations)
{
    newColumns = std::max(1, newColumns);
    newRows = std::max(1, newRows);
    newStates = std::max(1, newStates);
    newAnimations = std::max(1, newAnimations);
    // Computed in 64 bits because the product of four ints can overflow: 2000 x 2000 x 1000 is
    // already 4,000,000,000.
    const qint64 total = qint64(newColumns) * newRows * newStates * newAnimations;
    // Cells are added or dropped at the end of the list and keep their index, not their
    // coordinates. Going from 4 to 5 columns moves the cell at index 4 from column 0 of row 1 to
    // column 4 of row 0; a caller that wants pictures to stay in place must rearrange them itself.
    if (images.size() < total) {
        images.reserve(total);
        imageSnapshot.reserve(total);
        while (images.size() < total)
            images.append(std::make_shared<BcObjectImage>(this));
    } else if (images.size() > total) {
        images.resize(total);
    }
    columns = newColumns;
    rows = newRows;
    states = newStates;
    animations = newAnimations;
    hasAlpha = false;
    // Refreshed before the signal, so listeners do not meet a snapshot of the old grid.
    updateImageSnapshot();
    emit dimensionsChanged();
}

BcObjectImageSPtr BcObjectProject::imageAt(int index) const
{
    if (index < 0 || index >= images.size())
        return BcObjectImageSPtr();
    return images.at(index);
}

BcObjectImageSPtr BcObjectProject::image(int column, int row, int state, int animation) const
{
    if (column < 0 || column >= columns || row < 0 || row >= rows || state < 0 || state >= states
        || animation < 0 || animation >= animations)
        return BcObjectImageSPtr();
    // Columns run fastest, then rows, states and animations. With 36 columns, 2 rows and 2 states,
    // column 5, row 1, state 1 of the first animation is 5 + 36 * (1 + 2 * 1) = 113.
    return imageAt(column + columns * (row + rows * (state + states * animation)));
}

int BcObjectProject::indexOfImage(const BcObjectImageSPtr &cell) const
{
    return indexOfImageObject(cell.get());
}

// Compares addresses one by one, since a cell does not store its position. The cost grows with the
// grid, so loops over all cells should work from the index instead of asking each cell for its
// place.
int BcObjectProject::indexOfImageObject(const BcObjectImage *cell) const
{
    if (!cell)
        return -1;
    for (int i = 0; i < images.size(); ++i) {
        if (images.at(i).get() == cell)
            return i;
    }
    return -1;
}

int BcObjectProject::rowOfImage(const BcObjectImageSPtr &cell) const
{
    const int index = indexOfImage(cell);
    return (index / columns) % rows;
}

void BcObjectProject::notifyInputModified(bool reload)
{
    // While a hold is active the notification is only noted, and a single request for a reload is
    // enough to make the combined one a reload.
    if (inputHold > 0) {
        inputPending = true;
        inputPendingReload = inputPendingReload || reload;
        return;
    }
    emit inputModified(reload);
}

void BcObjectProject::releaseInputNotifications()
{
    // Holds nest, and only the release of the last one emits. After two holds with notifications
    // for false and then true, the second release sends one inputModified(true); with nothing
    // pending it sends none.
    if (inputHold == 0 || --inputHold > 0 || !inputPending)
        return;
    const bool reload = inputPendingReload;
    // The flags are cleared before the signal, so a slot that holds or notifies again starts from
    // a clean state.
    inputPending = false;
    inputPendingReload = false;
    emit inputModified(reload);
}

const BcObjectImages &BcObjectProject::currentImageSnapshot()
{
    if (imageSnapshotStale) {
        imageSnapshot = images;
        // Assigning a QList only shares its buffer; detaching copies the list of pointers now, so
        // later writes to images work on a separate buffer. The cells themselves remain shared
        // between both lists.
        imageSnapshot.detach();
        imageSnapshotStale = false;
    }
    return imageSnapshot;
}

int BcObjectProject::firstEmptyCell() const
{
    for (int i = 0; i < images.size(); ++i) {
        if (images.at(i) && images.at(i)->fileName.isEmpty())
            return i;
    }
    return -1;
}

QStringList BcObjectProject::imageFileNames() const
{
    QStringList names;
    names.reserve(images.size());
    // A null cell contributes an empty name, so positions in the list match grid indexes and
    // setImageFileNames can restore them.
    for (const BcObjectImageSPtr &cell : images)
        names.append(cell ? cell->fileName : QString());
    return names;
}

void BcObjectProject::setImageFileNames(const QStringList &names)
{
    // Stops at the shorter of the two lists. Only the names are replaced: thumbnails, sizes and
    // times stay as they were, and no signal is sent.
    for (int i = 0; i < images.size() && i < names.size(); ++i) {
        if (images.at(i))
            images.at(i)->fileName = names.at(i);
    }
}

// Places a cell in one of three ways: an index outside the grid means the first empty cell, an
// empty target is simply replaced by a cell with a file, and otherwise the rest of the row moves
// one place to the right. The grid never grows, so the call returns false for a null cell or when
// no empty cell is left for an index outside the grid.
bool BcObjectProject::insertImage(const BcObjectImageSPtr &cell, int index, bool columnOverflow)
{
    if (!cell)
        return false;
    if (index < 0 || index >= images.size()) {
        const int empty = firstEmptyCell();
        if (empty < 0)
            return false;
        images[empty] = cell;
        cell->project = this;
        updateImageSnapshot();
        return true;
    }
    if (!cell->fileName.isEmpty() && images.at(index) && images.at(index)->fileName.isEmpty()) {
        images[index] = cell;
        cell->project = this;
        updateImageSnapshot();
        return true;
    }
    const int rowStart = index - index % columns;
    const int last = rowStart + columns - 1;
    const BcObjectImageSPtr lastCell = images.at(last);
    // A filled last cell is carried to the start of the next row, which may push that row on in
    // turn until an empty cell takes it. With 4 columns and 3 rows, inserting at index 5 sends
    // cell 7 to index 8. At index 9 the row is the last of its state, (9 / 4 + 1) % 3 = 0, so cell
    // 11 falls out of the grid instead of entering the next state.
    if (columnOverflow && (!lastCell || !lastCell->fileName.isEmpty())
        && (index / columns + 1) % rows != 0)
        insertImage(lastCell, rowStart + columns, true);
    // Runs from right to left so that each cell is copied before its slot is overwritten.
    for (int i = last; i > index; --i)
        images[i] = images.at(i - 1);
    images[index] = cell;
    cell->project = this;
    updateImageSnapshot();
    return true;
}

void BcObjectProject::removeImage(const BcObjectImageSPtr &cell)
{
    const int index = indexOfImage(cell);
    if (index >= 0) {
        const int rowStart = index - index % columns;
        const int last = rowStart + columns - 1;
        // Closes the gap within the row only; other rows keep their places, and the row's free
        // last slot gets a fresh empty cell so the list length does not change.
        for (int i = index; i < last; ++i)
            images[i] = images.at(i + 1);
        images[last] = std::make_shared<BcObjectImage>(this);
        cell->project.clear();
    }
    updateImageSnapshot();
}

void BcObjectProject::swapImages(const BcObjectImageSPtr &image1, const BcObjectImageSPtr &image2)
{
    const int index1 = indexOfImage(image1);
    const int index2 = indexOfImage(image2);
    // Both cells must be in the grid, otherwise nothing is swapped.
    if (index1 < 0 || index2 < 0)
        return;
    const qint64 total = qint64(columns) * rows * states * animations;
    if (index1 < total && index2 < total)
        images.swapItemsAt(index1, index2);
    updateImageSnapshot();
}

int BcObjectProject::inputType() const
{
    if (!config || !config->input)
        return 0;
    return config->input->inputType();
}

bool BcObjectProject::isModelInput() const
{
    return inputType() == 4;
}

// Can do real work despite being const: an unknown size may run the first cell's thumbnail step,
// which has to start on the GUI thread. Use knownImageSize where that is not wanted.
QSize BcObjectProject::imageSize(bool cropped) const
{
    const QSize known = knownImageSize(cropped);
    if (known.isValid())
        return known;
    // The first cell's size is recorded by its thumbnail step: run it when it has not
    // told the size yet.
    const BcObjectImageSPtr first = imageAt(0);
    if (!first || first->size.width() >= 10)
        return known;
    first->loadThumbnail(BcProgressSPtr());
    // Asked again because the step may have recorded the size; if it did not, the result is still
    // invalid.
    return knownImageSize(cropped);
}

QSize BcObjectProject::knownImageSize(bool cropped) const
{
    // With cropping enabled the configured crop size is the answer, and no picture needs to have
    // been read.
    if (cropped && config && config->imageprocessing->crop->enable()) {
        const TscConfigObjectCrop *crop = config->imageprocessing->crop;
        return QSize(crop->width(), crop->height());
    }
    // A recorded width of 10 or less counts as unknown.
    const BcObjectImageSPtr first = imageAt(0);
    if (first && first->size.width() > 10)
        return first->size;
    // An invalid QSize, which callers detect with isValid.
    return QSize(-1, -1);
}

// ---- selection and context ----

BcObjectImages BcObjectProject::selectedImages() const
{
    BcObjectImages result;
    for (const BcObjectImageSPtr &cell : images) {
        if (cell && cell->selected)
            result.append(cell);
    }
    return result;
}

void BcObjectProject::setAllImagesSelected(bool selected)
{
    for (const BcObjectImageSPtr &cell : std::as_const(images)) {
        if (cell)
            cell->selected = selected;
    }
}

// Replaces the selection with the cell of the new view. The coordinates are stored as given; when
// they lie outside the grid, everything is deselected and nothing is selected. The signal is sent
// even when the view is unchanged.
void BcObjectProject::setCurrentView(int column, int row, int state)
{
    currentColumn = column;
    currentRow = row;
    currentState = state;
    setAllImagesSelected(false);
    if (const BcObjectImageSPtr cell = image(column, row, state, 0))
        cell->selected = true;
    emit currentViewChanged();
}

void BcObjectProject::setCurrentImage(const BcImageSPtr &image)
{
    currentImage = image;
    emit currentImageChanged();
}

bool BcObjectProject::isCurrentImage(const BcObjectImageSPtr &cell) const
{
    int current = -1;
    // The index leaves out the animation, so for a view inside the grid only a cell of the first
    // animation can match.
    if (currentColumn >= 0 && currentColumn < columns && currentRow >= 0 && currentRow < rows
        && currentState >= 0 && currentState < states && animations > 0)
        current = currentColumn + columns * (currentRow + rows * currentState);
    return indexOfImage(cell) == current;
}

void BcObjectProject::setActiveObjectElement(const BcObjectElementSPtr &element)
{
    // Compares the objects by address, so setting the same element again sends no signal.
    if (element.get() == activeElement.get())
        return;
    activeElement = element;
    emit activeObjectElementChanged(activeElement);
}

void BcObjectProject::setActiveOutput(QPointer<TscConfigObjectOutputItem> output, bool activatePanel)
{
    // Leaving a live output for another drops the active element first, while activeOutput still
    // names the old one. When no output was active, or the previous one has been deleted, the
    // element is kept.
    if (output.data() != activeOutput.data() && activeOutput)
        setActiveObjectElement(BcObjectElementSPtr());
    activeOutput = output;
    emit activeOutputChanged(output, activatePanel);
}

void BcObjectProject::setCaptureSequence(BcCaptureSequence *sequence)
{
    captureSequence = sequence;
    emit captureSequenceChanged();
}

void BcObjectProject::masksForView(BcObjectElements &masks, int column, int row, int state) const
{
    masks.clear();
    for (const BcObjectElementSPtr &element : elements) {
        // The type check must come before the cast, which does no check of its own.
        if (element && element->elementType() == BcObjectElement::MaskPoly
            && static_cast<const BcObjectElementMaskPoly *>(element.get())->appliesTo(column, row, state))
            masks.append(element);
    }
}

QString BcObjectProject::newElementId(int type) const
{
    QString pattern;
    switch (type) {
    case BcObjectElement::PointHotspot: pattern = QStringLiteral("Point%1"); break;
    case BcObjectElement::PolyHotspot: pattern = QStringLiteral("Poly%1"); break;
    case BcObjectElement::MaskPoly: pattern = QStringLiteral("Mask%1"); break;
    default: return QString();
    }
    QSet<QString> taken;
    for (const BcObjectElementSPtr &element : elements) {
        if (!element)
            continue;
        // Masks are compared only with masks, while both kinds of hotspot share one set of taken
        // ids.
        if (type == BcObjectElement::MaskPoly && element->elementType() == BcObjectElement::MaskPoly)
            taken.insert(static_cast<const BcObjectElementMaskPoly *>(element.get())->id);
        else if (type != BcObjectElement::MaskPoly && element->isHotspot())
            taken.insert(static_cast<const BcObjectElementHotspot *>(element.get())->id);
    }
    for (int counter = 1;; ++counter) {
        // The number is padded to two digits and grows when needed: 7 gives 07 and 100 stays 100.
        // Gaps are filled, so with Point01 and Point03 taken the next id is Point02. The set is
        // finite, so the loop ends.
        const QString id = pattern.arg(counter, 2, 10, QLatin1Char('0'));
        if (!taken.contains(id))
            return id;
    }
}

// Forwards to the free function of the same name; the leading colons are needed because the member
// hides it in this scope.
void BcObjectProject::updateThumbnailsTimer()
{
    ::updateThumbnailsTimer(*this);
}

void BcObjectProject::updateThumbnails()
{
    // Only records the time of the request; no thumbnail is made by this call.
    thumbnailRequestTime = QDateTime::currentDateTime();
}
