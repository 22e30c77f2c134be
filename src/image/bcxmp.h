// XMP packets: parsed into the image metadata's document, the orientation of spherical
// panoramas taken from their GPano properties, and written back exactly as read.
#pragma once

#include <QByteArray>
#include <QString>

class BcImage;
class QDomDocument;

// Parses the packet into the document (processing instructions removed, an x:xmpmeta
// wrapper replaced by its first child) and takes heading, pitch and roll of an
// equirectangular panorama into the image's metadata. True when the document element
// is rdf:RDF afterwards.
bool readXmpPacket(QDomDocument &document, QByteArray packet, BcImage *image);

// One property, as an element's text or as an attribute of an rdf:Description.
QString xmpProperty(const QDomDocument &document, const QString &name);

// The packet to write: the bytes that were read, never a re-serialised document.
QByteArray xmpPacket(const QDomDocument &document, const QByteArray &packet);
