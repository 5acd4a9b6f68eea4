#include "settings/config/QXImageConfNames.h"

namespace {

const SettingWord kMeasureTools[] = {
    {0, "select"},         {2, "point"},        {3, "split"},         {4, "pointArrow"},      {5, "line"},
    {6, "parallel"},       {7, "vertical"},     {8, "rect"},          {10, "circle"},         {11, "circle2p"},
    {12, "circle3p"},      {13, "polygon"},     {15, "freeline"},     {16, "magicline"},      {17, "fill"},
    {18, "arrow1"},        {19, "arrow2"},      {20, "arrow3"},       {21, "arrow4"},         {22, "arrowNoLine"},
    {23, "head"},          {24, "number"},      {25, "text"},         {26, "balloon"},        {27, "density"},
    {28, "distance"},      {29, "joint"},       {30, "freeDistance"}, {33, "axis"},           {35, "vertebral"},
    {36, "lineMap"},       {37, "pt2Line"},     {38, "parallelDistance"}, {39, "rectROI"},    {40, "circleROI"},
    {42, "polygonROI"},    {43, "freeROI"},     {44, "pointROI"},     {45, "anglepoints"},    {46, "angleline"},
    {47, "cobb"},          {48, "angleCE"},     {49, "angleAA"},      {50, "angleHorz"},      {54, "ratio"},
    {55, "parallelRatio"}, {56, "ratehl"},      {61, "spine1"},       {62, "spine2"},         {63, "spine3"},
    {64, "spine4"},        {65, "spine5"},      {66, "spine6"},       {67, "mask"},           {68, "stamp"},
    {70, "template"},      {72, "fta"},         {83, "evans_idx"},
};

const SettingWord kShowStates[] = {{0, "nochange"}, {1, "show"}, {2, "hide"}, {3, "show_def"}};

const SettingWord kMouseModes[] = {
    {0, "scroll"},      {1, "scrollV"},     {2, "scrollH"},  {3, "paging"},    {4, "autoPaging"},
    {5, "image_rotate"}, {6, "wwwl"},       {7, "moveline"}, {8, "rotate"},    {9, "area"},
    {11, "annotation"}, {12, "marking"},    {13, "measure"}, {14, "tinymeas"}, {15, "dispmeas"},
    {16, "rescale"},    {17, "analize"},    {18, "prcurve"}, {19, "histgram"}, {20, "wrap"},
    {21, "offset"},     {22, "fat"},        {23, "zoom"},    {24, "glass"},    {25, "frate"},
    {26, "vorla"},      {27, "guesture"},
};

const SettingWord kPositions[] = {{0, "free"},        {1, "lefttop"}, {2, "righttop"}, {3, "leftbottom"},
                                  {4, "rightbottom"}, {5, "left"},    {6, "right"},    {7, "top"},
                                  {8, "bottom"},      {9, "hide"}};

const SettingWord kDblClickActions[] = {{32766, "2page"},  {32779, "add"},   {32968, "clip"},
                                        {32975, "close"},  {33021, "config"}, {34271, "send"},
                                        {34368, "overlay"}, {35306, "divide"}};

const SettingWord kDragFunctions[] = {{33363, "paging"}, {33368, "scroll"}, {33373, "wwwl"}, {33374, "zoom"}};

const SettingWord kTextDrawTypes[] = {{0, "color"}, {1, "invert"}, {2, "shadow"}};

} // namespace

namespace ConfNames {

SettingWords measureTools()
{
    return kMeasureTools;
}

SettingWords showStates()
{
    return kShowStates;
}

SettingWords mouseModes()
{
    return kMouseModes;
}

SettingWords positions()
{
    return kPositions;
}

SettingWords dblClickActions()
{
    return kDblClickActions;
}

SettingWords dragFunctions()
{
    return kDragFunctions;
}

SettingWords textDrawTypes()
{
    return kTextDrawTypes;
}

} // namespace ConfNames
