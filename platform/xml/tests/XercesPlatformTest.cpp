/*
 * Checks that the XML library stays started as long as anything needs it. While any document or
 * node is alive, CXercesPlatform::Users stays above its starting value, and it returns to that
 * value once the last one is gone. The same holds when several threads create and drop documents
 * at the same time.
 */
#include "platform/xml/XercesPlatform.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace plat;

TEST(XercesPlatform, TheLibraryLivesAsLongAsAnyDocumentOrNode)
{
    const int before = CXercesPlatform::Users();
    CXmlNode node;
    {
        CXmlDocument doc;
        EXPECT_GT(CXercesPlatform::Users(), before);
        ASSERT_TRUE(doc.LoadXml(u"<a><b/></a>"));
        // The node is taken from inside the document; after the document object's scope ends, only
        // this node keeps the count raised.
        node = doc.DocumentElement().FirstChild();
    }
    EXPECT_GT(CXercesPlatform::Users(), before);
    EXPECT_EQ(node.NodeName(), u"b");
    node = CXmlNode();
    EXPECT_EQ(CXercesPlatform::Users(), before);
}

TEST(XercesPlatform, ThreadsStartAndStopTheLibraryConcurrently)
{
    std::atomic<int> loaded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&loaded] {
            for (int i = 0; i < 40; ++i) {
                CXmlDocument doc;
                if (doc.LoadXml(u"<a x=\"1\"><b/></a>") && doc.SelectSingleNode(u"a/b"))
                    ++loaded;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 4 threads each load 40 documents, so all 160 loads must succeed and answer the query.
    EXPECT_EQ(loaded, 160);
    EXPECT_EQ(CXercesPlatform::Users(), 0);
}
