// The stored settings of the skin's records other than its elements (the skin itself,
// its variables, sounds, files and colours, and the actions, modifiers and logic of its
// elements), declared as the elements' are (skinelementsettings.h): one table per record,
// one row per setting in the order skin.xml holds them, in the same three forms
//     X(type, member, Descriptor, "key", default[, table or limits])
//         read into the member and written from it;
//     W(type, member, value, Descriptor, "key", default[, table or limits])
//         written from the expression `value`, read by hand;
//     H(type, member, Descriptor, "key", default[, table or limits])
//         read and written by hand (files in the archive), at its place in the order.
// The record names its table in its class body, and its reader and writer run it:
//
//     class SkinExternalFile
//     {
//     public:
//         SKIN_RECORD_SETTINGS(SKIN_EXTERNAL_FILE_SETTINGS)
//         ...
//     };
//     SKIN_READ_RECORD(SKIN_EXTERNAL_FILE_SETTINGS, file, *node);
//     SKIN_WRITE_RECORD(SKIN_EXTERNAL_FILE_SETTINGS, file, *node, skinNoHandSettings);
//
// The descriptors, e.g. SkinExternalFile::Url, give key, default and table to every other
// reader: the editor's clipboard, tests.
#pragma once

#include "config/bcsetting.h"

#include <type_traits>

#define SKIN_SETTING_DECLARE_X(Type, member, Name, ...) static constexpr BcSetting<Type> Name{#member, __VA_ARGS__};
#define SKIN_SETTING_DECLARE_W(Type, member, value, Name, ...)                                         \
    static constexpr BcSetting<Type> Name{#member, __VA_ARGS__};
#define SKIN_SETTING_ENTRY_X(Type, member, Name, ...) &Name,
#define SKIN_SETTING_ENTRY_W(Type, member, value, Name, ...) &Name,
#define SKIN_SETTING_SKIP(...)

// For a table without H rows.
inline constexpr auto skinNoHandSettings = [](const BcSettingInfo &) {};

// Declares the descriptors of the record's rows and the list of them.
#define SKIN_RECORD_SETTINGS(TABLE)                                                                    \
    TABLE(SKIN_SETTING_DECLARE_X, SKIN_SETTING_DECLARE_W, SKIN_SETTING_DECLARE_X)                      \
    static constexpr const BcSettingInfo *const settingTable[] = {                                     \
        TABLE(SKIN_SETTING_ENTRY_X, SKIN_SETTING_ENTRY_W, SKIN_SETTING_ENTRY_X)};                      \
    static BcSettingList settings() { return BcSettingList(settingTable); }

#define SKIN_RECORD_CLASS std::decay_t<decltype(skinRecord)>
#define SKIN_RECORD_READ_X(Type, member, Name, ...) skinRecord.member = SKIN_RECORD_CLASS::Name.read(skinRecordNode);
#define SKIN_RECORD_WRITE_X(Type, member, Name, ...) SKIN_RECORD_CLASS::Name.write(skinRecordNode, skinRecord.member);
#define SKIN_RECORD_WRITE_W(Type, member, value, Name, ...) SKIN_RECORD_CLASS::Name.write(skinRecordNode, value);
#define SKIN_RECORD_HAND_H(Type, member, Name, ...) skinRecordHand(SKIN_RECORD_CLASS::Name);

// Reads the table's X rows from the node into the record's members.
#define SKIN_READ_RECORD(TABLE, record, node)                                                          \
    do {                                                                                               \
        auto &skinRecord = (record);                                                                   \
        const BcConfigNode &skinRecordNode = (node);                                                   \
        TABLE(SKIN_RECORD_READ_X, SKIN_SETTING_SKIP, SKIN_SETTING_SKIP)                                \
        (void)skinRecord;                                                                              \
        (void)skinRecordNode;                                                                          \
    } while (false)

// Writes every row in table order; `hand` is called with the descriptor of each H row at
// its place. W rows name the record as `skinRecord` in their value.
#define SKIN_WRITE_RECORD(TABLE, record, node, hand)                                                   \
    do {                                                                                               \
        const auto &skinRecord = (record);                                                             \
        BcConfigNode &skinRecordNode = (node);                                                         \
        auto &&skinRecordHand = (hand);                                                                \
        TABLE(SKIN_RECORD_WRITE_X, SKIN_RECORD_WRITE_W, SKIN_RECORD_HAND_H)                            \
        (void)skinRecord;                                                                              \
        (void)skinRecordHand;                                                                          \
    } while (false)
