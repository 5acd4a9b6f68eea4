"""Writes CT series for the background loading tests: <folder>/s<k>/i<nnn>.dcm,
<stacks> series of <images> axial slices each, <size> x <size> pixels of
16 bits, 1 mm apart, with position, orientation and spacing.

Usage: make_stacks.py <folder> <stacks> <images> <size>
"""
import os
import sys

import numpy as np
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

ROOT = "1.2.826.0.1.3680043.10.67"
CT = "1.2.840.10008.5.1.4.1.1.2"


def write(path, stack, number, size):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CT
    meta.MediaStorageSOPInstanceUID = f"{ROOT}.{stack}.{number}"
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = CT
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = f"{ROOT}.1"
    ds.SeriesInstanceUID = f"{ROOT}.1.{stack}"
    ds.Modality = "CT"
    ds.SeriesNumber = stack + 1
    ds.InstanceNumber = number + 1
    ds.ImagePositionPatient = [0.0, 0.0, float(number)]
    ds.ImageOrientationPatient = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0]
    ds.PixelSpacing = [0.5, 0.5]
    ds.SliceThickness = 1.0
    ds.Rows, ds.Columns = size, size
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated = 16
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    pixels = (np.arange(size * size, dtype=np.uint16).reshape(size, size) + number) % 4096
    ds.PixelData = pixels.astype("<u2").tobytes()
    ds.save_as(path, write_like_original=False)


def main():
    folder, stacks, images, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    for stack in range(stacks):
        sub = os.path.join(folder, f"s{stack}")
        os.makedirs(sub, exist_ok=True)
        for number in range(images):
            write(os.path.join(sub, f"i{number:03d}.dcm"), stack, number, size)


if __name__ == "__main__":
    main()
