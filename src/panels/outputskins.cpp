/*
 * Walks the project's outputs and turns each usable skin file into a temporary model for the
 * caller's visitor. An output that fails a check is skipped, so one bad skin does not stop the
 * rest.
 */
#include "panels/outputskins.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "project/bcobjectproject.h"
#include "skineditor/model/skinmodel2.h"

#include <QFileInfo>

namespace OutputSkins {

void forEach(const std::shared_ptr<BcObjectProject> &project, const std::function<void(const SkinModel2 &)> &visit)
{
    if (!project || !project->configuration() || !project->configuration()->output)
        return;
    const QList<TscConfigObjectOutputItem *> outputs = project->configuration()->output->outputs;
    for (TscConfigObjectOutputItem *item : outputs) {
        const auto *output = qobject_cast<const TscConfigObjectOutputHtmlCss *>(item);
        if (!output)
            continue;
        QString skinFile = output->skinFile();
        if (skinFile.isEmpty())
            continue;
        // A stored name such as a\b becomes a/b, because only the forward slash separates folders
        // on every platform.
        skinFile.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = project->skinFilePath(skinFile, false);
        if (!QFileInfo::exists(path))
            continue;
        auto model = std::make_shared<SkinModel2>(project);
        // initEmpty takes the model's own shared pointer, so the model must be made with
        // make_shared, not on the stack.
        model->initEmpty(model);
        model->updateElementsBoundingRect();
        if (model->load(path, false) != 0)
            continue;
        visit(*model);
    }
}

} // namespace OutputSkins
