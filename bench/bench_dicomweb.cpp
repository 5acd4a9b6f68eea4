// The DICOMweb clients against a private Orthanc: a QIDO-RS study search
// returning 1,000 studies (request, JSON parse and study records) and 100
// WADO-RS frame retrievals into an image record, each against fetching the
// same addresses with the same accept headers through libcurl alone. Prints
// both ratios (targets: at most 1.5 and 1.2). Needs Orthanc with its
// DICOMweb plugin and python3-pydicom. QX_BENCH_BUFFER_KIB sets the
// servers' RETRIEVE_BUFFERSIZE (KiB) for a run.
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/DicomWeb.h"
#include "server/DicomWebQido.h"
#include "settings/IniFileMap.h"

#include "OrthancServer.h"
#include "PeerProcess.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kStudies = 1000;
constexpr int kFrames = 100;

std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Peer {
    Peer()
    {
        ::setenv("no_proxy", "*", 1);
        orthanc = std::make_unique<OrthancServer>(folder.path());
        if (!orthanc->available()) {
            std::fprintf(stderr, "Orthanc is not available: %s\n", orthanc->whyNot().c_str());
            return;
        }
        // 1,000 studies of one small CT each; the last instance's UIDs.
        const char* script = R"(
import os, sys
import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid
out, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    ds = Dataset(); ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = ds.SOPClassUID = "1.2.840.10008.5.1.4.1.1.2"
    ds.file_meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.StudyInstanceUID, ds.SeriesInstanceUID = generate_uid(), generate_uid()
    ds.PatientName, ds.PatientID, ds.Modality = "Bench^%d" % i, "B%04d" % i, "CT"
    ds.StudyDate, ds.AccessionNumber = "20240101", "A%04d" % i
    ds.Rows = ds.Columns = 256
    ds.SamplesPerPixel, ds.PhotometricInterpretation = 1, "MONOCHROME2"
    ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 16, 12, 11, 0
    ds.PixelData = (np.arange(256 * 256, dtype=np.uint16) % 4096).tobytes()
    ds.save_as(os.path.join(out, "%04d.dcm" % i), write_like_original=False)
print(ds.StudyInstanceUID, ds.SeriesInstanceUID, ds.SOPInstanceUID)
)";
        const PeerResult made = runPeerProcess("/usr/bin/python3", {"-c", script, folder.path().string(),
                                                                     std::to_string(kStudies)});
        if (made.exitCode != 0) {
            std::fprintf(stderr, "cannot make the objects: %s\n", made.error.c_str());
            return;
        }
        std::sscanf(made.output.c_str(), "%127s %127s %127s", studyUid, seriesUid, sopUid);
        for (int i = 0; i < kStudies; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%04d.dcm", i);
            std::string error;
            if (!orthanc->upload(folder.path() / name, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return;
            }
        }
        IniFileMap ini;
        ini.setValue("SERVER", "QIDORS", orthanc->url("/dicom-web"));
        ini.setValue("SERVER", "WADOURL", orthanc->url("/dicom-web"));
        if (const char* size = std::getenv("QX_BENCH_BUFFER_KIB"))
            ini.setValue("SERVER", "RETRIEVE_BUFFERSIZE", size);
        web = std::make_unique<DicomWeb>(false, 0);
        web->loadServer(nullptr, &ini);
        dictionary.loadResource(CTagDic::kTextResourceId);
        ready = true;
    }

    std::string frameUrl() const
    {
        return orthanc->url("/dicom-web/studies/") + studyUid + "/series/" + seriesUid + "/instances/" + sopUid +
               "/frames/1";
    }

    double curlSeconds(const std::string& url, const char* accept, int times) const
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < times; ++i) {
            CURL* curl = curl_easy_init();
            curl_slist* headers = curl_slist_append(nullptr, accept);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
            curl_easy_perform(curl);
            curl_slist_free_all(headers);
            curl_easy_cleanup(curl);
        }
        return seconds(start);
    }

    double searchSeconds() const
    {
        StudyInfoList studies(true);
        const auto start = std::chrono::steady_clock::now();
        web->searchStudies(nullptr, studies, "", nullptr, 0);
        const double s = seconds(start);
        if (studies.size() != kStudies)
            std::fprintf(stderr, "the search found %zu studies\n", studies.size());
        return s;
    }

    double framesSeconds()
    {
        StudyInfo study(StudyInfo::kSourceDicomWeb);
        study.setValueString(12, studyUid);
        ImageInfo image(&study, false, false);
        image.setAttrString(42, seriesUid);
        image.setAttrString(0, sopUid);
        image.setAttrString(31, "1.2.840.10008.1.2.1");
        SFDicomFile::Ptr header = SFDicomFile::create(&dictionary);
        web->retrieveMetadata(&image, nullptr, header.get());
        image.setDicomFile(header.get(), true);
        image.setAttrString(0, sopUid);
        const auto start = std::chrono::steady_clock::now();
        int ok = 0;
        for (int i = 0; i < kFrames; ++i)
            ok += web->retrieveFramePixels(&image, nullptr) ? 1 : 0;
        const double s = seconds(start);
        if (ok != kFrames)
            std::fprintf(stderr, "%d of %d frames retrieved\n", ok, kFrames);
        return s;
    }

    TempDir folder;
    std::unique_ptr<OrthancServer> orthanc;
    std::unique_ptr<DicomWeb> web;
    CTagDic dictionary;
    char studyUid[128] = {};
    char seriesUid[128] = {};
    char sopUid[128] = {};
    bool ready = false;
};

Peer& peer()
{
    static Peer p;
    return p;
}

const char* const kJson = "accept: application/dicom+json";
const char* const kOctet = "accept: multipart/related;type=\"application/octet-stream\"";

void BM_QidoStudySearch(benchmark::State& state)
{
    if (!peer().ready)
        return state.SkipWithError("no peer");
    for (auto _ : state)
        state.SetIterationTime(peer().searchSeconds());
}
BENCHMARK(BM_QidoStudySearch)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_QidoStudySearchCurl(benchmark::State& state)
{
    if (!peer().ready)
        return state.SkipWithError("no peer");
    for (auto _ : state)
        state.SetIterationTime(peer().curlSeconds(peer().web->getQido()->studiesUrl("", 0, 0), kJson, 1));
}
BENCHMARK(BM_QidoStudySearchCurl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WadoFrames(benchmark::State& state)
{
    if (!peer().ready)
        return state.SkipWithError("no peer");
    for (auto _ : state)
        state.SetIterationTime(peer().framesSeconds());
}
BENCHMARK(BM_WadoFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WadoFramesCurl(benchmark::State& state)
{
    if (!peer().ready)
        return state.SkipWithError("no peer");
    for (auto _ : state)
        state.SetIterationTime(peer().curlSeconds(peer().frameUrl(), kOctet, kFrames));
}
BENCHMARK(BM_WadoFramesCurl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (peer().ready) {
        double ours = 1e9, direct = 1e9;
        for (int i = 0; i < 3; ++i) {
            ours = std::min(ours, peer().searchSeconds());
            direct = std::min(direct, peer().curlSeconds(peer().web->getQido()->studiesUrl("", 0, 0), kJson, 1));
        }
        std::printf("QIDO search of %d studies: ours %.3f s, libcurl alone %.3f s, ratio %.2f (target <= 1.5)\n",
                    kStudies, ours, direct, ours / direct);
        ours = direct = 1e9;
        for (int i = 0; i < 3; ++i) {
            ours = std::min(ours, peer().framesSeconds());
            direct = std::min(direct, peer().curlSeconds(peer().frameUrl(), kOctet, kFrames));
        }
        std::printf("%d WADO-RS frames: ours %.3f s, libcurl alone %.3f s, ratio %.2f (target <= 1.2)\n", kFrames,
                    ours, direct, ours / direct);
    }
    benchmark::Shutdown();
    return 0;
}
