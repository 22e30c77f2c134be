/*
 * Copies code elements so that each owns its file entries, and decides which elements count as
 * "pre" elements. Construction and assignment share copyFilesFrom() for the entries.
 */
#include "skin/skinelementcode.h"

#include "skin/skinexternalfile.h"

SkinElementCode::SkinElementCode(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
}

SkinElementCode::SkinElementCode(const SkinElementCode &other)
    : SkinElementResizable(other)
    , code(other.code)
    , codeFile(other.codeFile)
    , codeFromFile(other.codeFromFile)
    , codeProps(other.codeProps)
    , codePropsTypes(other.codePropsTypes)
    , codePropsDefaults(other.codePropsDefaults)
{
    copyFilesFrom(other);
}

SkinElementCode &SkinElementCode::operator=(const SkinElementCode &other)
{
    // Without this check, self-assignment would lose the files: copyFilesFrom() clears its lists
    // before reading the other's.
    if (this == &other)
        return *this;
    SkinElementResizable::operator=(other);
    code = other.code;
    codeFile = other.codeFile;
    codeFromFile = other.codeFromFile;
    codeProps = other.codeProps;
    codePropsTypes = other.codePropsTypes;
    codePropsDefaults = other.codePropsDefaults;
    copyFilesFrom(other);
    return *this;
}

void SkinElementCode::copyFilesFrom(const SkinElementCode &other)
{
    externalFiles.clear();
    localFiles.clear();
    // Copying the pointers would share entries between elements, so each object is copied; a null
    // entry must not occur, as it is dereferenced.
    for (const SkinExternalFileSPtr &f : other.externalFiles)
        externalFiles.append(std::make_shared<SkinExternalFile>(*f));
    for (const SkinLocalFileSPtr &f : other.localFiles)
        localFiles.append(std::make_shared<SkinLocalFile>(*f));
}

bool SkinElementCode::isPreFlag() const
{
    // Either condition is enough, and the prefix is case-sensitive.
    return notInHtml5 || m_id.startsWith(QLatin1String("_pre_"));
}
