/*
 * Checks nothing at run time; convert.h merely has to compile.
 */
#include <gtest/gtest.h>
#include "convert.h"
TEST(Convert, Placeholder) {}
