/*
 * Registers shared test objects in the fixture's battle, removes one straight from the backing
 * container and checks what later registrations and lookups see. The steps build on each other:
 * the third object has to be registered after the removal, or its id would say nothing about
 * reuse.
 */
#include <memory>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

namespace
{
	using BattleRegistry = TestUtils::BattleFixture;
}

TEST_F(BattleRegistry, RegisteredObjectsGetIdsFromOne)
{
	auto first = std::make_shared<TestUtils::TestObject>();
	auto second = std::make_shared<TestUtils::TestObject>();
	auto third = std::make_shared<TestUtils::TestObject>();

	EXPECT_EQ(this->battle->registerObject(first), 1U);
	EXPECT_EQ(this->battle->registerObject(second), 2U);
	// Ids are never reused, even after an object left the registry.
	this->battle->_objects.erase(this->battle->_objects.begin() + 1);
	EXPECT_EQ(this->battle->registerObject(third), 3U);
	EXPECT_EQ(this->battle->lastObjectId, 3U);

	auto &objects = this->battle->getObjects();

	ASSERT_EQ(objects.size(), 2U);
	EXPECT_EQ(objects[0].first, 1U);
	EXPECT_EQ(objects[1].first, 3U);
	EXPECT_EQ(this->battle->getObjectFromId(1), first);
	EXPECT_EQ(this->battle->getObjectFromId(3), third);

	// Three ways an id can be unknown: 0 lies below the first id, 2 lost its object above, and 4
	// is one past the last.
	for (unsigned id : {0U, 2U, 4U}) {
		auto text = TestUtils::thrownText([this, id] { this->battle->getObjectFromId(id); });

		EXPECT_NE(text.find("Debug Assertion false failed in "), std::string::npos) << id << ": " << text;
	}
	EXPECT_TRUE(this->battle->getPlatforms().empty());
	EXPECT_EQ(&this->battle->getPlatforms(), &this->battle->_platforms);
}
