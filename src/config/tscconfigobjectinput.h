// The input of an object project: grid size, input type and the list of images.
#pragma once

#include "config/bcenumerationtables.h"
#include "config/bcsetting.h"

#include <QList>

#define TSC_INPUTIMAGE_SETTINGS(X) \
    X(QString, orderId, OrderId, "orderid") \
    X(QString, filename, Filename, "filename")

// One image of the grid.
class TscConfigObjectInputImage : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_INPUTIMAGE_SETTINGS)
public:
    explicit TscConfigObjectInputImage(const QDomNode &node);
    explicit TscConfigObjectInputImage(BcXmlElement *element)
        : BcConfigNode(element)
    {
    }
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

#define TSC_INPUT_SETTINGS(X) \
    X(int, columns, Columns, "columns", 12) \
    X(int, rows, Rows, "rows", 1) \
    X(int, states, States, "states", 1) \
    X(int, animations, Animations, "animations", 1) \
    X(int, inputType, InputType, "type", 0, EnumTable::ObjectInputType) \
    X(QString, sequencePattern, SequencePattern, "sequencepattern", "'image_'+ (row) + '_' + (column) + '.jpg'") \
    X(QString, modelFilename, ModelFilename, "modelfilename")

class TscConfigObjectInput : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_INPUT_SETTINGS)
public:
    explicit TscConfigObjectInput(const QDomNode &node);
    ~TscConfigObjectInput() override;

    TscConfigObjectInputImages *images = nullptr;
};
