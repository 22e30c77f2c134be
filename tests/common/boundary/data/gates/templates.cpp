// Calls made in templates on objects whose type is known only where the template is used:
// the check reads each instantiation, the code as the compiler made it for those types.
#include <QFile>
#include <QString>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace planted {

template<class F>
bool openedThroughATemplateParameter(const QString &path)
{
    F file(path);
    return file.open(QIODevice::ReadOnly);
}

template<class F>
struct PlantedHolder
{
    bool writtenThroughAClassTemplate(const QString &path)
    {
        F file(path);
        return file.resize(0);
    }
};

template<class F>
bool removedThroughATemplateParameter(const QString &path)
{
    return F::remove(path);
}

bool usesTheTemplates(const QString &path)
{
    PlantedHolder<QFile> holder;
    return openedThroughATemplateParameter<QFile>(path) && holder.writtenThroughAClassTemplate(path)
        && removedThroughATemplateParameter<QFile>(path);
}

bool streamMadeByMakeUnique(const std::string &path)
{
    const auto out = std::make_unique<std::ofstream>(path);
    return out->good();
}

bool streamMadeInAContainer(const std::string &path)
{
    std::vector<std::ifstream> streams;
    streams.emplace_back(path);
    return streams.back().good();
}

bool openedInAGenericLambda(const QString &path)
{
    const auto open = [](auto &file) { return file.open(QIODevice::WriteOnly); };
    QFile file(path);
    return open(file);
}

} // namespace planted
