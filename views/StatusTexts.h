#pragma once

#include <QString>

struct Counts;
struct TAbonent;

// The main window's status line: who is highlighted, and what the list holds.

// The subscriber's name, phone, balance and activity, or that none is highlighted.
QString subscriberNote(const TAbonent* highlighted);
// How many subscribers, debtors and what they owe together, service on and off.
QString countsNote(const Counts& counts);

// "1 абонент", "3 абонента", "25 абонентов": a number with the word in the form it takes.
QString subscribersText(long long count);
