// The input of an object project: grid size, input type and the list of images.
#pragma once

#include "config/bcconfignode.h"

#include <QList>

// One image of the grid.
class TscConfigObjectInputImage : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString orderId READ orderId WRITE setOrderId)
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
public:
    explicit TscConfigObjectInputImage(const QDomNode &node);

    QString orderId() const;
    void setOrderId(const QString & value);
    QString filename() const;
    void setFilename(const QString & value);
};

// The `images` element; owns its image items.
class TscConfigObjectInputImages : public BcConfigNode
{
    Q_OBJECT
public:
    explicit TscConfigObjectInputImages(const QDomNode &node);
    ~TscConfigObjectInputImages() override;

    TscConfigObjectInputImage *addImage();
    // Detaches every image; the detached nodes are not deleted.
    void removeAll();

    QList<TscConfigObjectInputImage *> images;
};

class TscConfigObjectInput : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int rows READ rows WRITE setRows)
    Q_PROPERTY(int states READ states WRITE setStates)
    Q_PROPERTY(int animations READ animations WRITE setAnimations)
    Q_PROPERTY(int inputType READ inputType WRITE setInputType)
    Q_PROPERTY(QString sequencePattern READ sequencePattern WRITE setSequencePattern)
    Q_PROPERTY(QString modelFilename READ modelFilename WRITE setModelFilename)
public:
    explicit TscConfigObjectInput(const QDomNode &node);
    ~TscConfigObjectInput() override;

    int columns() const;
    void setColumns(int value);
    int rows() const;
    void setRows(int value);
    int states() const;
    void setStates(int value);
    int animations() const;
    void setAnimations(int value);
    int inputType() const;
    void setInputType(int value);
    QString sequencePattern() const;
    void setSequencePattern(const QString & value);
    QString modelFilename() const;
    void setModelFilename(const QString & value);

    TscConfigObjectInputImages *images = nullptr;
};
