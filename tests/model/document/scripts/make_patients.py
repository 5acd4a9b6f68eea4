"""Writes a small medium of two patients and three studies for the patient
installation tests, under <root>/DICOM/ST<n>/SE<m>/IM<k>:
  study 1 of PAT1 (one series of two CT images),
  study 2 of PAT2 (one series of two CT images),
  study 3 of PAT1 (two series of one CT image each).

Usage: make_patients.py <root> <uid-root>
"""
import os
import sys

from make_retrieved import write


def main():
    root, uid = sys.argv[1], sys.argv[2]
    layout = [(1, "PAT1", 1, 2), (2, "PAT2", 1, 2), (3, "PAT1", 1, 1), (3, "PAT1", 2, 1)]
    for study, patient, series, count in layout:
        folder = os.path.join(root, "DICOM", f"ST{study}", f"SE{series}")
        os.makedirs(folder, exist_ok=True)
        for number in range(count):
            extra = {"StudyID": str(study), "StudyDate": f"2024010{study}", "StudyTime": "120000",
                     "SeriesNumber": series, "AccessionNumber": f"ACC{study}"}
            write(os.path.join(folder, f"IM{number}"), f"{uid}.{study}", f"{uid}.{study}.{series}", number,
                  patient, extra)


if __name__ == "__main__":
    main()
