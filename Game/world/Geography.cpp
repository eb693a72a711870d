#include "world/Geography.h"
#include "world/TextStandIn.h"

#include <string>

#include "core/Utilities.h"

#include "core/CriticalError.h"
#include "world/Terrain.h"

namespace {

// Area names by index, single-byte Latin-1. 0..494 here; 495..597 are made
// by AreaNameTable below.
const char* const kNamedAreas[] = {
    // 0
    "-",
    "Abyssinia",
    "Aegean Archipelago",
    "Afghanistan",
    "Akerhus",
    "Al Mawsil",
    "Al Udrun",
    "Alabama",
    "Alaska",
    "Albania",
    // 10
    "Alberta",
    "Algeria",
    "Amazonas",
    "Amur",
    "Andalucia",
    "Angola",
    "Ankara",
    "Annam",
    "Aquitaine",
    "Aragon y Navarra",
    // 20
    "Arakan",
    "Archangelsk",
    "Arequipa",
    "Arizona",
    "Arkansas",
    "Armenia",
    "Assam",
    "Astrakhan",
    "Asturias y Galicia",
    "Asuay",
    // 30
    "Asuncion",
    "Australia",
    "Auvergne",
    "Azerbaijan",
    "Baden",
    "Badiyat ash Sham",
    "Bagdad",
    "Bahia",
    "Bayern",
    "Bayrut",
    // 40
    "Bechuanaland",
    "Bengal",
    "Bergen",
    "Bessarabien",
    "Bihar-Orissa",
    "Bikaner-Jodhpur",
    "Bombay",
    "Borneo",
    "Bosnia",
    "Bourgogne",
    // 50
    "Boyac\xE1",
    "Brandenburg",
    "Bretagne",
    "British Columbia",
    "British Guyana",
    "British Honduras",
    "British West Indies",
    "Budapest",
    "Buenos Aires",
    "Bukhara",
    // 60
    "Bulgaria",
    "Bursa",
    "B\xF6hmen",
    "California",
    "Cambodia",
    "Carnatic",
    "Castilla La Nueva",
    "Castilla y Leon",
    "Catalunya",
    "Cauca",
    // 70
    "Central Provinces",
    "Ceylon",
    "Chaco",
    "Champagne-Ardennes",
    "Chehkiang",
    "Chihli",
    "Chihuahua",
    "Cholla",
    "Chugoku",
    "Chuncos",
    // 80
    "Circars",
    "Cochabamba",
    "Cochin",
    "Colorado",
    "Congress Poland",
    "Connaught",
    "Connecticut",
    "Cordoba",
    "Corrientes",
    "Corsica",
    // 90
    "Costa Rica",
    "Croatia",
    "Cundinamarca",
    "Cypern",
    "Dagestan",
    "Dalmatia",
    "Danish West Indies",
    "Delaware",
    "Diyarbakir",
    "Dobrudsja",
    // 100
    "Durango",
    "Dutch Guyana",
    "Dutch West Indies",
    "East Rumilia",
    "East Turkestan",
    "Eastern Counties",
    "Egypt",
    "El Salvador",
    "Epirus",
    "Equatorial Africa",
    // 110
    "Estado de Mejico",
    "Estonia",
    "Far Eastern",
    "Faro",
    "Fars",
    "Finland",
    "Finnmark",
    "Florida",
    "French Guyana",
    "French West Indies",
    // 120
    "Friesland",
    "Fuhkien",
    "Gabon",
    "Galizien",
    "Georgia",
    "Ghilan-Mazandaran",
    "Gold Coast",
    "Goyaz",
    "Greenland",
    "Guadalajara",
    // 130
    "Guatemala",
    "Guinea",
    "Gujarat",
    "G\xF6taland",
    "Hadramaut",
    "Halab",
    "Hamkyong",
    "Hannover",
    "Hassanhadjan",
    "Hawaii",
    // 140
    "Hedjaz",
    "Hessen",
    "Himalaya",
    "Hokkaido",
    "Hokuriku",
    "Holland",
    "Holstein",
    "Honan",
    "Honduras",
    "Hunan",
    // 150
    "Hupeh",
    "Hwanghae",
    "Hyderabad",
    "Iceland",
    "Idaho",
    "Ile de France",
    "Illinois",
    "Indiana",
    "Iowa",
    "Irkutsk",
    // 160
    "Istria",
    "Ivory Coast",
    "Izmir",
    "Jaipur-Gwailor",
    "Java",
    "Jerusalem",
    "Jibal",
    "Junin",
    "Jylland",
    "Kabarda Erek",
    // 170
    "Kalat-Makran",
    "Kamerun",
    "Kanabar-Malabar",
    "Kangwon",
    "Kansas",
    "Kansuh",
    "Kanto",
    "Karaman-Adana",
    "Kars",
    "Kashmir",
    // 180
    "Kastamonu",
    "Kazan",
    "Kentucky",
    "Kenya",
    "Kerman",
    "Khiva",
    "Khorasan",
    "Khuzestan",
    "Kiangsi",
    "Kiangsu",
    // 190
    "Kinki",
    "Kokand",
    "Komorn",
    "congo",
    "Konstantiniyye",
    "Krain",
    "Kuban",
    "Kursk",
    "Kwangsi",
    "Kwangtung",
    // 200
    "Kweichau",
    "Kyjiv",
    "Kyonggi",
    "Kyongsang",
    "Kyushu",
    "K\xE4rnten-Steirmark",
    "La Pampa",
    "La Paz",
    "La Rioja",
    "Languedoc",
    // 210
    "Laos",
    "Lapland",
    "Laristan",
    "Latium",
    "Latvia",
    "Leinster",
    "Libya",
    "Lima",
    "Limousin",
    "Lisboa",
    // 220
    "Lithuania",
    "Lombardia",
    "Lorraine-Alsace",
    "Louisiana",
    "Luxemburg",
    "Macedonia",
    "Madagascar",
    "Madras",
    "Magdalena",
    "Maine",
    // 230
    "Malawiland",
    "Malaya",
    "Mali",
    "Malta",
    "Manitoba",
    "Maranhao",
    "Maryland",
    "Massachusetts",
    "Matto Grosso",
    "Mauretania",
    // 240
    "Mauritius",
    "Mecklenburg",
    "Melanesia",
    "Mesopotamia",
    "Metropolian Counties",
    "Mian",
    "Michigan",
    "Midlands Counties",
    "Midway",
    "Mikronesia",
    // 250
    "Minas Gerias",
    "Minnesota",
    "Minsk",
    "Mississippi",
    "Missouri",
    "Mocambique",
    "Moldau",
    "Mongolia",
    "Montana",
    "Montenegro",
    // 260
    "Montevideo",
    "Morea",
    "Morocco",
    "Moskva",
    "Munster",
    "Mysore",
    "M\xE4hren",
    "Nagpur",
    "Namibia",
    "Napoli",
    // 270
    "Nebraska",
    "Negra",
    "Negropont",
    "Nejd",
    "New Brunswick",
    "New Foundland",
    "New Guinea",
    "New Hampshire",
    "New Jersey",
    "New Mexico",
    // 280
    "New South Wales",
    "New York",
    "New Zealand",
    "Nevada",
    "Nganhwei",
    "Nicaragua",
    "Niger",
    "Nigeria",
    "Niznij Novgorod",
    "Normandie",
    // 290
    "Norrland",
    "North Carolina",
    "North Dakota",
    "North Rhodesia",
    "North Territory",
    "Northern Counties",
    "Northern Scotland",
    "Northwest Territories",
    "Nova Scotia",
    "Nueva Leon",
    // 300
    "Oajaca",
    "Odessa",
    "Ohio",
    "Oklahoma",
    "Oldenburg",
    "Oman",
    "Ontario",
    "Oporto",
    "Oregon",
    "Orinoco",
    // 310
    "Ostpreussen",
    "Panama",
    "Para",
    "Parahiba",
    "Parana",
    "Parma-Modena",
    "Pays de la Loire",
    "Pegu",
    "Pennsylvania",
    "Pernambuco",
    // 320
    "Philippines",
    "Picardie",
    "Piemonte",
    "Poitou-Charentes",
    "Polynesia",
    "Pommern",
    "Posen",
    "Potosi",
    "Provence",
    "Punjab",
    // 330
    "Pyongan",
    "Pyrenees",
    "Qu\xE9" "bec",
    "Queensland",
    "Quito",
    "Rheinland",
    "Rhode Island",
    "Rh\xF4ne-Alpes",
    "Rio de Janeiro",
    "Rio de Oro",
    // 340
    "Rio Negra",
    "Romagna",
    "Rumilia",
    "Sachsen",
    "Sakhalin",
    "Salta",
    "Salzburg",
    "Samara",
    "San Luis",
    "San Luis Potosi",
    // 350
    "Sankt Petersburg",
    "Santa Cruz",
    "Santa F\xE9",
    "Santiago",
    "Santiago del Estero",
    "Sao Pedro",
    "Saratov",
    "Sardinia",
    "Saskatchewan",
    "Savoie",
    // 360
    "Savolax",
    "Schlesien",
    "Schweiz",
    "Senegal",
    "Serbia",
    "Sevastopol",
    "Shan",
    "Shantung",
    "Shenshi",
    "Shikoku",
    // 370
    "Shingkiang",
    "Siam",
    "Sicilia",
    "Siebenb\xFCrgen",
    "Sigmaringen",
    "Sind",
    "Sjaelland og Fyn",
    "Slavonia",
    "Sao Paulo",
    "Slovakia",
    // 380
    "Smolensk",
    "Somaliland",
    "Sonora",
    "South Africa",
    "South Australia",
    "South Carolina",
    "South Dakota",
    "South Rhodesia",
    "Southeastern Counties",
    "Southern Scotland",
    // 390
    "Southwestern Counties",
    "Spanish West Indies",
    "Sudan",
    "Sumatera",
    "Sunda Islands",
    "Suriyah",
    "Svealand",
    "Szchuen",
    "Szekl",
    "Tanganyika",
    // 400
    "Tchad",
    "Temeschburg",
    "Tennessee",
    "Texas",
    "The Molucks",
    "Thessalia",
    "Tibet",
    "Timor",
    "Tirol",
    "Tohoku",
    // 410
    "Tokai",
    "Tomsk",
    "Tonkin",
    "Toscana",
    "Trabzon",
    "Travancore",
    "Trujillo",
    "Tr\xF8ndelag",
    "Tsinghai",
    "Tunisia",
    // 420
    "Turkestan",
    "Turkmenistan",
    "Uganda",
    "Ulster",
    "Umbria",
    "United Provinces",
    "Ural",
    "Utah",
    "Val de Loire",
    "Valakia",
    // 430
    "Valdivia",
    "Valencia y Murcia",
    "Wales",
    "Wallonia",
    "Valparaiso",
    "Washington",
    "Venetia",
    "Venezuela",
    "Vera Cruz",
    "Vermont",
    // 440
    "West Australia",
    "Western Counties",
    "Westfalen",
    "Westpreussen",
    "Halbrent",
    "Virginia",
    "Wisconsin",
    "Vitebsk",
    "Vlaandern",
    "Volta",
    // 450
    "Wyoming",
    "W\xFCrtemberg",
    "Yemen",
    "Yucatan",
    "Yunnan",
    "Zacatula",
    "Zarizyn",
    "Zeeland",
    "Zulia",
    "\xD6sterreich",
    // 460
    "swahili coast",
    "upper cameroon",
    "shoa",
    "katanya",
    "upper congo",
    "pfalz",
    "franken",
    "schwaben",
    "tasmania",
    "tblisi",
    // 470
    "kwanbuk",
    "kwanso",
    "fez",
    "tafilelt",
    "bahari",
    "vostani",
    "Sahra al-Gharbiyah",
    "Sahra ash-Sharqiyah",
    "shanxi",
    "kiho",
    // 480
    "kwandong",
    "yongnam",
    "honam",
    "dar sennar",
    "said",
    "kordufan",
    "batn el-hadjar",
    "bahr el-ghazal",
    "tigray",
    "barinas",
    // 490
    "cameroon",
    "ogaden",
    "katanga",
    "zanzibar",
    "chubut",
};
static_assert(sizeof(kNamedAreas) / sizeof(kNamedAreas[0]) == kAreaFirstExtra);

const char* const kRegionNames[kRegionCount] = {
    // 0
    "-",
    "American Mid-Atlantic",
    "American Midwest",
    "American South",
    "American Southwest",
    "American West",
    "Arabia",
    "Arctic America",
    "Argentina",
    "Atlantic Canada",
    // 10
    "Atlantic Islands",
    "Australia",
    "Bolivia",
    "Brazil",
    "Carribean",
    "Caucasus",
    "Central Africa",
    "Central America",
    "Central Asia",
    "Central Europe",
    // 20
    "Chile",
    "China",
    "Colombia",
    "East Africa",
    "East Europe",
    "Ecuador",
    "European Russia",
    "Guyana",
    "India",
    "Indochina",
    // 30
    "Japan",
    "Korea",
    "Mexico",
    "Middle East",
    "Mongolia",
    "New England",
    "North Africa",
    "North Europe",
    "Pacific",
    "Pacific Canada",
    // 40
    "Paraguay",
    "Patagonia",
    "Persia",
    "Peru",
    "Sibiria",
    "South Africa",
    "South Europe",
    "South-East Asia",
    "Tibet",
    "Ukraine",
    // 50
    "Venezuela",
    "West Africa",
    "West Europe",
    "AlaskaSea",
    "EPacificSea",
    "SWPacificSea",
    "SEPacificSea",
    "HudsonBaySea",
    "ENACoastSea",
    "CarribeanSea",
    // 60
    "WCAtlanticSea",
    "SWAtlanticSea",
    "NCAtlanticSea",
    "SEAtlanticSea",
    "ECAtlanticSea",
    "TagoSea",
    "NAtlanticSea",
    "ArcticSeaSea",
    "ScandinaviaSea",
    "BiscaySea",
    // 70
    "NorthSeaSea",
    "WMedSea",
    "EMedSea",
    "RedSeaSea",
    "GulfSea",
    "SWIndianSea",
    "NWIndianSea",
    "SEIndianSea",
    "NEIndianSea",
    "ThaiSea",
    // 80
    "OceaniaSea",
    "BarrierReefSea",
    "WPacificSea",
    "ChinaSea",
    "JapanSea",
    "KamtchatkaSea",
    "NWPacificSea",
    "Lake",
};

const char* const kContinentNames[kContinentCount] = {"-",    "America", "Europe",
                                                      "Asia", "Oceania", "Africa"};
const char* const kContinentKeys[kContinentCount] = {"CON_-",    "CON_America", "CON_Europe",
                                                     "CON_Asia", "CON_Oceania", "CON_Africa"};
const char* const kClimateNames[kClimateCount] = {"-",     "Arctic",        "Subarctic",
                                                  "Temperate", "Muddy", "Mediterranean",
                                                  "Subtropical", "Tropical"};


template <int N> int FindIn(const char* const (&table)[N], const char* name) {
    if (!name) return 0;
    for (int i = 0; i < N; ++i)
        if (EqualsNoCase(table[i], name)) return i;
    return 0;
}

// The key rule: "AREA_" and the name in capitals, accented letters as their
// plain capital, every other character outside A-Z and 0-9 as "_".
std::string AreaKeyFromName(const char* name) {
    std::string key = "AREA_";
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char out = '_';
        if (c >= 'a' && c <= 'z') out = static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out = static_cast<char>(c);
        else {
            switch (c) {
            case 0xE1: case 0xE4: case 0xC1: case 0xC4: out = 'A'; break; // á ä Á Ä
            case 0xE9: case 0xC9: out = 'E'; break;                       // é É
            case 0xF6: case 0xF4: case 0xF8: case 0xD6: case 0xD4: case 0xD8:
                out = 'O'; break;                                         // ö ô ø Ö Ô Ø
            case 0xFC: case 0xDC: out = 'U'; break;                       // ü Ü
            default: break;
            }
        }
        key += out;
    }
    return key;
}

struct AreaTables {
    std::string names[kAreaCount];
    std::string keys[kAreaCount];
    AreaTables() {
        for (int i = 0; i < kAreaFirstExtra; ++i) names[i] = kNamedAreas[i];
        for (int n = 0; kAreaFirstExtra + n < kAreaSea; ++n)
            names[kAreaFirstExtra + n] = "AREA_EXTRA_" + std::to_string(n);
        names[kAreaSea] = "Sea";
        names[kAreaLake] = "Lake";
        for (int i = 0; i < kAreaCount; ++i) keys[i] = AreaKeyFromName(names[i].c_str());
        // The rows that do not follow the rule.
        keys[0] = "AREA_-";
        keys[193] = "AREA_KONGO";
        keys[378] = "AREA_SAO_PAOLO";
        keys[477] = "AREA_SAHRA_AL_SHARQIYAH";
        keys[487] = "AREA_BATN_EL_GHAZAL";
        for (int i = kAreaFirstExtra; i < kAreaSea; ++i) keys[i] = names[i];
        keys[kAreaSea] = "AREA_Sea";
        keys[kAreaLake] = "AREA_Lake";
    }
};

const AreaTables& Areas() {
    static const AreaTables tables;
    return tables;
}

// The per-area lists live from program start to exit.
struct GeographyLists {
    CProvinceList areaProvinces[kAreaCount];
    CAreaList areaNeighbours[kAreaCount];
    CProvinceList regionProvinces[kRegionCount];
    CProvinceList continentProvinces[kContinentCount];
    CProvinceList climateProvinces[kClimateCount];
};

GeographyLists& Lists() {
    static GeographyLists lists;
    return lists;
}

template <int N> int Clamp(int index) { return index >= 0 && index < N ? index : 0; }

} // namespace

int FindAreaByName(const char* name) {
    if (!name || !*name) return 0;
    const AreaTables& t = Areas();
    for (int i = 0; i < kAreaCount; ++i)
        if (EqualsNoCase(t.names[i].c_str(), name)) return i;
    CriticalError("Unknown area '%s'", name);
    return 0;
}

int FindRegionByName(const char* name) { return FindIn(kRegionNames, name); }
int FindContinentByName(const char* name) { return FindIn(kContinentNames, name); }
int FindClimateByName(const char* name) { return FindIn(kClimateNames, name); }

const char* GetAreaName(int area) {
    if (area < 0 || area >= kAreaCount) area = 0;
    return Areas().names[area].c_str();
}
const char* GetRegionName(int region) {
    return kRegionNames[region >= 0 && region < kRegionCount ? region : 0];
}
const char* GetContinentName(int continent) {
    return kContinentNames[continent >= 0 && continent < kContinentCount ? continent : 0];
}
const char* GetClimateName(int climate) {
    return kClimateNames[climate >= 0 && climate < kClimateCount ? climate : 0];
}
const char* GetAreaTextKey(int area) {
    if (area < 0 || area >= kAreaCount) area = 0;
    return Areas().keys[area].c_str();
}
const char* GetContinentTextKey(int continent) {
    return kContinentKeys[continent >= 0 && continent < kContinentCount ? continent : 0];
}
const char* GetAreaLocalName(int area) { return WorldText(GetAreaTextKey(area)); }
const char* ContinentLocalName(int continent) {
    return WorldText(GetContinentTextKey(continent));
}

CProvinceList& AreaProvinces(int area) { return Lists().areaProvinces[Clamp<kAreaCount>(area)]; }
CAreaList& AreaNeighbours(int area) { return Lists().areaNeighbours[Clamp<kAreaCount>(area)]; }
CProvinceList& RegionProvinces(int region) {
    return Lists().regionProvinces[Clamp<kRegionCount>(region)];
}
CProvinceList& ContinentProvinces(int continent) {
    return Lists().continentProvinces[Clamp<kContinentCount>(continent)];
}
CProvinceList& ClimateProvinces(int climate) {
    return Lists().climateProvinces[Clamp<kClimateCount>(climate)];
}

void ClearGeographyLists() {
    GeographyLists& l = Lists();
    for (auto& list : l.areaProvinces) list.RemoveAll();
    for (auto& list : l.areaNeighbours) list.RemoveAll();
    for (auto& list : l.regionProvinces) list.RemoveAll();
    for (auto& list : l.continentProvinces) list.RemoveAll();
    for (auto& list : l.climateProvinces) list.RemoveAll();
}

void BuildAreaAdjacency(const AreaAdjacencySource& source, int lastProvinceId) {
    for (int id = 1; id <= lastProvinceId; ++id) {
        AreaAdjacencyProvince p;
        if (!source(id, p)) continue;
        if (IsWaterTopology(p.topology) || p.area == kAreaNone || p.area == kAreaSea) continue;
        if (p.area < 0 || p.area >= kAreaCount) continue;
        CAreaList& neighbours = Lists().areaNeighbours[p.area];
        for (int k = 0; k < p.neighbourCount; ++k) {
            AreaAdjacencyProvince q;
            if (!source(p.neighbours[k], q)) continue;
            if (IsWaterTopology(q.topology)) continue;
            if (q.area < 0 || q.area >= kAreaCount) continue;
            if (q.area != p.area && !neighbours.Contains(q.area)) neighbours.AddTail(q.area);
        }
    }
}
