// Addresses of online videos: the ids of YouTube and Vimeo videos, and the service
// addresses the lookups of titles and descriptions talk to.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

template <typename T>
class BcAppSetting;

// The video id of a YouTube address (watch, shorts or short link); empty when the
// address is none of these.
QString youtubeIdFromUrl(const QUrl &url);
// The video id of a Vimeo address: the path from its first all-digit segment on, with
// "#" and the fragment appended when there is one; empty when not recognised.
QString vimeoIdFromUrl(const QUrl &url);

// Only ids of the services' own form are ever sent to them.
bool isYoutubeVideoId(const QString &id);
bool isVimeoVideoId(const QString &id);

// The address of a video service from its setting. Only HTTPS is accepted (plain HTTP
// only on this machine's loopback); otherwise invalid.
QUrl videoServiceAddress(const BcAppSetting<QString> &setting);
