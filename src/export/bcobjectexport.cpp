#include "export/bcobjectexport.h"

#include "common/outputfilelist.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bchtmlobject.h"

#include <QCoreApplication>

BcObjectExport::BcObjectExport(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *output)
    : BcExport(project)
    , m_objectProject(project)
    , m_output(output)
{
}

BcObjectExport::~BcObjectExport() = default;

QObject *BcObjectExport::configurationRoot()
{
    const BcObjectProjectSPtr project = m_objectProject.lock();
    return project ? project->configuration() : nullptr;
}

QObject *BcObjectExport::outputItem()
{
    return m_output.data();
}

QString BcObjectExport::templateName()
{
    return m_output && m_output->html ? m_output->html->htmlTemplate()
                                      : QStringLiteral("normal.bct");
}

QString BcObjectExport::outputFileName()
{
    return m_output && m_output->html ? m_output->html->filename()
                                      : QStringLiteral("output/index.html");
}

void BcObjectExport::fileWritten(const QString &path)
{
    if (!m_output)
        return;
    if (!m_output->fileList)
        m_output->fileList = std::make_shared<OutputFileList>();
    m_output->fileList->addFile(path, QString());
}

void BcObjectExport::values(QVariantMap &map)
{
    if (!m_output || !m_output->html)
        return;
    const QVariantMap stored = m_output->html->values();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        map.insert(it.key(), it.value());
}

int BcObjectExport::exportOutput(TscConfigObjectOutputItem *output, BcProgressSPtr progress)
{
    auto *html5 = qobject_cast<TscConfigObjectOutputHtmlCss *>(output);
    if (!html5)
        return NotHtml5;
    return exportHtml5(html5, progress);
}

int BcObjectExport::exportHtml5(TscConfigObjectOutputItem *output, BcProgressSPtr progress)
{
    const BcObjectProjectSPtr project = m_objectProject.lock();
    auto *html5 = qobject_cast<TscConfigObjectOutputHtmlCss *>(output);
    if (!project)
        return ProjectGone;
    if (!html5)
        return NotHtml5;
    m_output = output;
    if (progress) {
        progress->setLabel(QCoreApplication::translate("BcObjectExport", "HTML5 export"));
        progress->start();
        progress->setMaximum(project->columnCount() * project->rowCount() * project->stateCount() + 10);
    }
    QVariantMap templateValues;
    int result = Done;
    {
        BcHtmlObject writer(project, html5, &templateValues);
        const int run = writer.run(progress);
        for (const QString &error : std::as_const(writer.errors))
            addError(error);
        if (run == BcXmlVrObject::RunNoImageSize)
            result = NoImageSize;
        else if (run == BcXmlVrObject::RunNoConfigurationFile)
            result = NoConfigurationFile;
        else if (run != 0)
            result = ProjectGone;
        else if (progress && progress->isCanceled())
            // Half an output is no result: no page is written, and nothing opens or
            // publishes it as if the export had finished.
            result = Canceled;
        else if (writer.keptPreviousOutput())
            // Its tiles or media could not all be written: the previous page stays with
            // the previous configuration it announces.
            result = FinishedWithErrors;
    }
    if (result == Done) {
        if (progress)
            progress->setLabel(QCoreApplication::translate("BcObjectExport", "HTML file"));
        if (!output->html || output->html->enabled())
            result = runExport(QStringLiteral("html5"), templateValues, progress);
    }
    if (progress)
        progress->stop();
    // Problems are shown once, together, and never pass for success.
    if (!errors().isEmpty()) {
        showErrors();
        if (result == Done)
            result = FinishedWithErrors;
    }
    return result;
}
