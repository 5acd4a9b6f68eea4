#include "waveform/VideoClient.h"

#include "settings/IniFile.h"
#include "util/AppContext.h"

int VideoClient::request(int /*command*/)
{
    return 0;  // no movie server in this edition
}

bool VideoClient::isEnabled()
{
    IAppContext* context = util::appContext();
    const IniFile* ini = context ? context->getIniFile(1) : nullptr;
    return !ini || ini->getBool("SERVER", "ENABLE_VIDEOCLIENT", true);
}

bool VideoClient::command1() { return request(1) != 0; }
bool VideoClient::command5() { return request(5) != 0; }
bool VideoClient::command12() { return request(12) != 0; }
bool VideoClient::command14() { return request(14) != 0; }
bool VideoClient::isRendering() { return request(3) != 0; }
int VideoClient::getFrame() { return request(2); }

bool VideoClient::getWWWL(double& width, double& level)
{
    width = level = 0;
    return request(6) != 0;
}

bool VideoClient::setWWWL(double /*width*/, double /*level*/) { return request(7) != 0; }
bool VideoClient::reverseColor(bool /*on*/) { return request(8) != 0; }
bool VideoClient::setFilterType(int /*kind*/) { return request(9) != 0; }
bool VideoClient::detach() { return request(10) != 0; }
bool VideoClient::close() { return request(11) != 0; }
void VideoClient::release() { request(13); }
bool VideoClient::newGraph(const tagCmdNewGraph& /*command*/) { return request(4) != 0; }
