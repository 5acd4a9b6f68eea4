#include "server/http/VMkRequester.h"

VMkRequester::~VMkRequester() = default;
