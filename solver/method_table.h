// The logic-method table and the method orders.
#pragma once

void map_method_ids();
