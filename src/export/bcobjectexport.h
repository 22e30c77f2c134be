// The export driver of an object project: answers the driver's questions from the
// output item and runs the HTML5 writer.
#pragma once

#include "export/bcexport.h"
#include "project/bcobjectproject.h"

#include <QPointer>

class TscConfigObjectOutputItem;

class BcObjectExport : public BcExport
{
    Q_OBJECT
public:
    BcObjectExport(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *output);
    ~BcObjectExport() override;

    QObject *configurationRoot() override;
    QObject *outputItem() override;
    QString templateName() override;
    QString outputFileName() override;
    void fileWritten(const QString &path) override;
    void values(QVariantMap &map) override;

    int exportOutput(TscConfigObjectOutputItem *output, BcProgressSPtr progress);
    int exportHtml5(TscConfigObjectOutputItem *output, BcProgressSPtr progress);

private:
    std::weak_ptr<BcObjectProject> m_objectProject;
    QPointer<TscConfigObjectOutputItem> m_output;
};
