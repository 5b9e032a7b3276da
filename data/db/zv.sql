-- Reference database: the user profile and the help pages.
-- The profile window edits the current record of Usager, so the table ships with one empty one.

CREATE TABLE "Usager" (
  "Nom de l'utilisateur" TEXT DEFAULT '',
  "Nom de l'entreprise" TEXT DEFAULT ''
);
INSERT INTO "Usager" VALUES ('', '');

-- One page per number in use: 2 and 3 (Help menu), each question's page, 65 to 79 (workbook
-- and financial-planning windows). The pages come from the sources in help/, one file per
-- group, which the build turns into RTF rows of this table.
CREATE TABLE "help" (
  "Page" INTEGER NOT NULL UNIQUE,
  "titre" TEXT,
  "tex" TEXT
);
