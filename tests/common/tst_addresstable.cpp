// A lookup by address: every object added is found with its value, before the table is
// sealed and after, and an object never added is not.
#include "common/bcaddresstable.h"

#include "testsupport/testsupport.h"

#include <QtTest>

#include <memory>
#include <vector>

class TestAddressTable : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatWasAdded_data()
    {
        QTest::addColumn<bool>("sealed");
        QTest::newRow("while it is filled") << false;
        QTest::newRow("once it is sealed") << true;
    }

    void findsWhatWasAdded()
    {
        QFETCH(bool, sealed);
        // Objects of their own, added in an order that is not their addresses' order.
        std::vector<std::unique_ptr<int>> objects;
        for (int i = 0; i < 50; ++i)
            objects.push_back(std::make_unique<int>(i));
        BcAddressTable<int, int> table;
        for (int i = 0; i < 50; ++i) {
            const int at = (i * 17) % 50;
            table.add(objects[size_t(at)].get(), at * 10);
        }
        if (sealed)
            table.seal();
        QCOMPARE(table.size(), size_t(50));
        for (int i = 0; i < 50; ++i) {
            QVERIFY(table.contains(objects[size_t(i)].get()));
            QCOMPARE(table.at(objects[size_t(i)].get()), i * 10);
        }
        const int stranger = 7;
        QVERIFY(!table.contains(&stranger));
        QVERIFY(table.find(&stranger) == table.end());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.at(&stranger));
        int sum = 0;
        for (const auto &entry : table)
            sum += entry.second;
        QCOMPARE(sum, 10 * 49 * 50 / 2);
    }
};

TURNSCOPE_TEST(TestAddressTable);
#include "tst_addresstable.moc"
