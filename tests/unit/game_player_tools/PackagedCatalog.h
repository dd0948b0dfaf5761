#pragma once
// The packaged catalog in a live CategoryController, for tests of the wardrobe's tools.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/scene/World.h"
#include "game/character/CategoryController.h"

namespace testsupport {

struct PackagedCatalog : ::testing::Test {
  engine::World world;
  void SetUp() override {
    std::ifstream f(std::string(PASTELIA_DATA_DIR) + "/Catalog/data_item.json");
    std::ostringstream s;
    s << f.rdbuf();
    if (s.str().empty()) GTEST_SKIP() << "no packaged catalog in " << PASTELIA_DATA_DIR;
    engine::Node* n = world.CreateRoot("CategoryController");
    n->SetActive(false);
    n->AddComponent<SimpleDoll::CategoryController>()->dataDefault = s.str();
    n->SetActive(true);
  }
};

}  // namespace testsupport
