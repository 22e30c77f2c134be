// What an output's assets may be. Assets are the extra files and folders an output copies
// into its "assets" folder; a project names them, and a project may come from someone
// else. So an asset never reaches what the user keeps apart (a folder or file whose name
// begins with a dot, such as ~/.ssh), nor the program's own folders, nor the output it is
// copied into: a folder that is, holds or lies in an output folder would copy the output
// into itself, deeper at each export. An asset outside the project's folders is allowed,
// and listed, so the user sees what the output took from elsewhere.
#pragma once

#include <QString>
#include <QStringList>

class BcProject;

class BcAssetRules
{
public:
    // projectFolders: the project's own folders (see projectFolders()); outputFolders: the
    // folders every output of the export writes into.
    BcAssetRules(const QStringList &projectFolders, const QStringList &outputFolders);

    // The project's own folders: only the one holding the project file the user opened. A
    // base folder is a field of the document and no more the project's own than any other
    // place it names: what comes from there is judged on its whole path and listed.
    static QStringList projectFolders(const BcProject &project);

    // Why the asset at path (as the project resolves its entry) is refused, naming it;
    // empty when it may be copied. Judged by where it really is, links resolved.
    QString refusal(const QString &path) const;
    // Whether an entry of an asset folder is left out of the copy: its name begins with a dot.
    static bool isLeftOut(const QString &fileName);
    // Whether path lies outside the project's folders.
    bool isOutsideProject(const QString &path) const;

    // "Copied from outside the project's folder: %1", as the export lists it.
    static QString outsideNote(const QString &path);

private:
    QStringList m_projectFolders;
    QStringList m_outputFolders;
};
