-- The number-location database: the first seven digits of a mobile number and where it belongs.
-- The build fills it (makenowhere): about 320 000 prefixes, each looked up by its key alone, so the
-- rows live in the key's own tree.
CREATE TABLE MOBILEWHERE (
    MOBILETYPE TEXT COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(MOBILETYPE) <= 7),
    PROVINCE   TEXT COLLATE NOCASE CHECK (length(PROVINCE) <= 50),
    CITY       TEXT COLLATE NOCASE CHECK (length(CITY) <= 50),
    POSTCODE   TEXT COLLATE NOCASE CHECK (length(POSTCODE) <= 10),
    TELCODE    TEXT COLLATE NOCASE CHECK (length(TELCODE) <= 10)
) WITHOUT ROWID;
