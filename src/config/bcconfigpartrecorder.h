// The parts configuration nodes add to a document that lacked them. A node finds each of
// its parts by tag and, when the document holds none, appends an empty one (the reader's
// defaults then answer for it). While a recorder lives on a thread, the parts the nodes
// built there are noted in it, in the order they were made: whoever writes the document
// can leave out those still empty, which read the same as no element, so that a file
// holds no more elements written again than it held when read.
#pragma once

#include <QDomElement>

#include <vector>

class BcConfigPartRecorder
{
public:
    explicit BcConfigPartRecorder(std::vector<QDomElement> *parts);
    ~BcConfigPartRecorder();
    BcConfigPartRecorder(const BcConfigPartRecorder &) = delete;
    BcConfigPartRecorder &operator=(const BcConfigPartRecorder &) = delete;

    // Called by the nodes for each part they append.
    static void noteBuilt(const QDomElement &part);

private:
    std::vector<QDomElement> *m_parts;
    BcConfigPartRecorder *m_outer;
};
