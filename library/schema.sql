-- The library database delivered beside the executable: three empty tables.
-- Numbers are SQLite rowids (INTEGER PRIMARY KEY without AUTOINCREMENT), so
-- once a table is emptied and the file compacted they start again at 1.

CREATE TABLE Genre (
  yyID INTEGER PRIMARY KEY,
  name TEXT NOT NULL
);

CREATE TABLE Artist (
  SwanID INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  yyID INTEGER NOT NULL
);

-- FilePath holds text, or the raw bytes (a blob) of a path that is not valid UTF-8.
CREATE TABLE Song (
  FilePath TEXT NOT NULL,
  SongName TEXT NOT NULL,
  SwanID INTEGER NOT NULL,
  YYID INTEGER NOT NULL,
  Serial INTEGER NOT NULL
);

-- The builder looks genres and artists up by name; the tree lists the artists
-- of a genre and the songs of an artist or of a genre.
CREATE INDEX GenreByName ON Genre (name);
CREATE INDEX ArtistByName ON Artist (name);
CREATE INDEX ArtistsOfGenre ON Artist (yyID, name);
CREATE INDEX SongsOfGenre ON Song (YYID, SwanID);
