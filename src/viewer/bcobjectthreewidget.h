// The 3D preview that stands in for the image canvas when the project's input is a 3D
// model: our own viewer page in an embedded browser, which asks the "callback" object on
// its web channel for the model. Navigation stays on that page; web links open in the
// desktop browser.
#pragma once

#include "project/bcobjectproject.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

class BcBrowserView;

class BcThreeCallback : public QObject
{
    Q_OBJECT
public:
    explicit BcThreeCallback(const BcObjectProjectSPtr &project, QObject *parent = nullptr);

    // The project's model for the page: "name", "suffix" and the file's bytes as base64
    // in "data"; "error" instead when there is none to show.
    Q_INVOKABLE QVariantMap model() const;

public slots:
    QString uhhh(const QString &s = QString());

private:
    std::weak_ptr<BcObjectProject> m_project;
};

class BcObjectThreeWidget : public QWidget
{
    Q_OBJECT
public:
    BcObjectThreeWidget(const BcObjectProjectSPtr &project, QWidget *parent = nullptr);
    ~BcObjectThreeWidget() override;

    // The viewer page itself.
    static QUrl viewerUrl();
    // Whether the page may go to url: only to the viewer's own resources. A web address
    // opens in the desktop's browser instead; any other is refused.
    static bool acceptsNavigation(const QUrl &url);

    BcBrowserView *view() const { return m_view; }
    BcThreeCallback *callback() const { return m_callback.get(); }

private:
    std::weak_ptr<BcObjectProject> m_project;
    std::unique_ptr<BcThreeCallback> m_callback;
    BcBrowserView *m_view = nullptr;
};
