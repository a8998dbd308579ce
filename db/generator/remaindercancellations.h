#pragma once
// Cancellations of remainders to pay, added to an exercise after its fill.

#include "database.h"

namespace divuv::dbgen {

// For every entity, cancels a quarter of `perMonth` remainders to pay in
// January and of as many others in March: remainders of earlier years not
// liquidated, not paid and not cancelled before, taken in key order (the
// same fill always gives the same cancellations). Each cancellation is a
// commitment row of its own with a negative amount pointing at the remainder,
// on the remainder's allocation and with its former classification.
void cancelRemainders(db::Connection &connection, int year, int perMonth);

} // namespace divuv::dbgen
