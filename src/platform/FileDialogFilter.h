#pragma once

#include <QString>

// The file dialogs' filters are written as pairs of a description and its patterns, each followed
// by "|" ("Trend Files (*.PLOXTR)|*.PLOXTR|"; several patterns separated by ";"). Qt's dialogs read
// "Description (*.a *.b)", one filter per ";;". This is the one conversion between the two: the
// patterns in the parentheses are always the pair's own, whatever the description says.
QString FileDialogFilter(const QString& pairs);
