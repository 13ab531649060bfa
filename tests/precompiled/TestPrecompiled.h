// The headers nearly every test file includes, precompiled once per test executable: each
// only where the target sees it (GoogleTest's and Qt's include folders).
#include <memory>
#include <string>
#include <vector>

#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#endif

#if __has_include(<QWidget>)
#include <QApplication>
#include <QString>
#include <QWidget>
#endif
