#!/usr/bin/env python3
"""Builds assets/stations.json from the station facts table (tab-separated: name, frequency, city,
genres, stream_url, logo_url, source).

Usage: tools/curate_stations.py <greek-stations.tsv> [output, default assets/stations.json]

The table is a collection of leads; this script holds the editorial decisions: which rows make the
built-in list, the stable id of each, and which stations carry one of our own logo images. Ids never
change once published, because favorites and the last station refer to stations by id.
"""
import csv
import json
import pathlib
import sys

GENRES = {"news", "sports", "greek", "laika", "pop", "rock", "dance", "classical", "world"}

# Rows left out, with the reason; every other row of the table must have an id below.
DROPPED = {
    "Psyndora Chillout": "web-only stream without a home city; chillout fits none of the genre keys",
    "Psyndora Psytrance": "web-only stream without a home city; niche for a general Greek audience",
}

# Station name in the table -> id. Public broadcaster programmes first: they carry our own logos.
PUBLIC = {
    "ΕΡΤ Πρώτο Πρόγραμμα": "ert-proto",
    "ΕΡΤ Δεύτερο Πρόγραμμα": "ert-deftero",
    "ΕΡΤ Τρίτο Πρόγραμμα": "ert-trito",
    "ΕΡΑ Σπορ": "era-sport",
    "ΕΡΤ Kosmos": "ert-kosmos",
    "Η Φωνή της Ελλάδας": "ert-voice-of-greece",
    "ΕΡΤ Kosmos Jazz": "ert-kosmos-jazz",
    "ΕΡΤ Τρίτο Maestro": "ert-trito-maestro",
    "ΕΡΤ Δεύτερο Λαϊκά": "ert-deftero-laika",
    "ΕΡΤ Δεύτερο Παραδοσιακά": "ert-deftero-paradosiaka",
    "ΕΡΤ 102 FM": "ert-102-thessaloniki",
    "ΕΡΤ 95.8 FM": "ert-958-thessaloniki",
    "ΕΡΤ Πάτρας": "ert-patra",
    "ΕΡΤ Ηρακλείου": "ert-irakleio",
    "ΕΡΤ Χανίων": "ert-chania",
    "ΕΡΤ Ιωαννίνων": "ert-ioannina",
    "ΕΡΤ Κέρκυρας": "ert-kerkyra",
    "ΕΡΤ Καβάλας": "ert-kavala",
    "ΕΡΤ Κομοτηνής": "ert-komotini",
    "ΕΡΤ Βόλου": "ert-volos",
    "ΕΡΤ Λάρισας": "ert-larisa",
    "ΕΡΤ Καλαμάτας": "ert-kalamata",
    "ΕΡΤ Τρίπολης": "ert-tripoli",
    "ΕΡΤ Νοτίου Αιγαίου": "ert-notio-aigaio",
}

OTHERS = {
    # Athens
    "ΣΚΑΪ 100.3": "skai-1003",
    "Real FM 97.8": "real-fm-978",
    "Παραπολιτικά 90.1": "parapolitika-901",
    "Αθήνα 9.84": "athina-984",
    "Alpha 98.9": "alpha-989",
    "Στο Κόκκινο 105.5": "sto-kokkino-1055",
    "Athens Voice 102.5": "athens-voice-1025",
    "Sport FM 94.6": "sport-fm-946",
    "Sfera 102.2": "sfera-1022",
    "Kiss 92.9": "kiss-929",
    "Athens DeeJay 95.2": "athens-deejay-952",
    "Music 89.2": "music-892",
    "Ρυθμός 94.9": "rythmos-949",
    "Δρόμος 89.8": "dromos-898",
    "Λάμψη 92.3": "lampsi-923",
    "Love Radio 97.5": "love-radio-975",
    "Galaxy 92": "galaxy-92",
    "Easy 97.2": "easy-972",
    "Mad Radio 106.2": "mad-radio-1062",
    "Pepper 96.6": "pepper-966",
    "Εν Λευκώ 87.7": "en-lefko-877",
    "Best 92.6": "best-926",
    "Menta 88": "menta-88",
    "Μελωδία 99.2": "melodia-992",
    "Δίεση 101.3": "diesi-1013",
    "Ελληνικός 93.2": "ellinikos-932",
    "Derti 98.6": "derti-986",
    "Κρήτη 87.5": "kriti-875",
    "Red 96.3": "red-963",
    "Athens Rock 96.9": "athens-rock-969",
    "Rebel 105.2": "rebel-1052",
    "Zeppelin 106.7": "zeppelin-1067",
    "Blues Radio": "blues-radio",
    "Πειρατικός 99.5": "peiratikos-995",
    "movement.radio": "movement-radio",
    # Thessaloniki
    "Metropolis 95.5": "metropolis-955",
    "Λαϊκός 87.6": "laikos-876",
    "Cosmoradio 95.1": "cosmoradio-951",
    "Rainbow 89": "rainbow-89",
    "Imagine 89.7": "imagine-897",
    "Focus 103.6": "focus-1036",
    "Zoo 90.8": "zoo-908",
    "Karamela 92.4": "karamela-924",
    "Χρώμα 105.8": "chroma-1058",
    "1055 Rock": "rock-1055",
    "Ράδιο Θεσσαλονίκη 94.5": "radio-thessaloniki-945",
    "Velvet 96.8": "velvet-968",
    "Radio 90.4": "radio-904",
    "Τρανζίστορ 100.3": "tranzistor-1003",
    # The regions
    "Ράδιο Ήπειρος 94.5": "radio-ipeiros-945",
    "Kiss 91.1": "kiss-911-ioannina",
    "Derti 107.7": "derti-1077-irakleio",
    "Sfera 98.7": "sfera-987-irakleio",
    "Ra.Sta.Pan.K 96.7": "rastapank-967",
    "Entasi 93.5": "entasi-935",
    "Χρώμα 102.1": "chroma-1021-patra",
    "Derti 105.7": "derti-1057-patra",
    "Melody 88.8": "melody-888-patra",
    "Corfu DeeJay 97.5": "corfu-deejay-975",
    "Γλέντι 101.1": "glenti-1011",
    "Αρχάγγελος 94.1": "archangelos-941",
    "Αίολος 92.8": "aiolos-928",
    "Derti 90.5": "derti-905-larisa",
    "Kiss 98": "kiss-98-volos",
    "NRG 92.4": "nrg-924",
    "Ρυθμός 89.2": "rythmos-892-trikala",
    "Live 89.6": "live-896",
    "Alexandroupolis Dee Jay 94.8": "alexandroupolis-deejay-948",
    "Kiss 89": "kiss-89-kalamata",
    "Sfera 94.4": "sfera-944-nafplio",
}


def station(row, station_id):
    genres = [g.strip() for g in row["genres"].split(",") if g.strip()]
    unknown = set(genres) - GENRES
    if unknown:
        sys.exit(f"{row['name']}: genre keys outside the fixed set: {sorted(unknown)}")
    record = {"id": station_id, "name": row["name"].strip(), "streamUrl": row["stream_url"].strip()}
    if row["frequency"].strip():
        record["frequency"] = row["frequency"].strip()
    if row["city"].strip():
        record["city"] = row["city"].strip()
    record["genres"] = genres
    if row["logo_url"].strip():
        record["logoUrl"] = row["logo_url"].strip()
    if station_id in PUBLIC.values():
        record["logoAsset"] = f"assets/logos/{station_id}.png"
    record["source"] = "curated"
    return record


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    table = pathlib.Path(sys.argv[1])
    output = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else \
        pathlib.Path(__file__).resolve().parent.parent / "assets" / "stations.json"
    ids = {**PUBLIC, **OTHERS}
    if len(set(ids.values())) != len(ids):
        sys.exit("two stations share an id")
    with table.open(encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    names = [r["name"].strip() for r in rows]
    undecided = [n for n in names if n not in ids and n not in DROPPED]
    stale = [n for n in list(ids) + list(DROPPED) if n not in names]
    if undecided or stale:
        sys.exit(f"table and decisions disagree: undecided {undecided}, missing {stale}")
    stations = [station(r, ids[r["name"].strip()]) for r in rows if r["name"].strip() in ids]
    output.write_text(json.dumps(stations, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    print(f"{len(stations)} stations written to {output}")


if __name__ == "__main__":
    main()
