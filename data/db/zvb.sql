-- Plan template: the five question lists of a business plan, one record per question in the
-- order they are asked. The compile takes answers by their position, so the order is fixed:
-- Menu1 by chapter 1, Menu2 by chapter 3, Menu3 by chapter 4, Menu4 by chapter 5, Menu5 by
-- chapters 6 and 8 (its last question feeds the appendices).
-- Fields: the question, the answer (the only field the program writes), the help page, then the
-- descriptive fields that the questionnaire windows keep in hidden labels.

CREATE TABLE "Menu1" (
  "Question" TEXT NOT NULL,
  "reponse" TEXT DEFAULT '',
  "pagedelaide" INTEGER NOT NULL,
  "Référence au fichier d'aide" TEXT,
  "Indice verbal" TEXT
);
INSERT INTO "Menu1" VALUES
 ('What is the name of your business?', '', 10, 'P10', 'name'),
 ('What is the full address of your business (street, city, postal code)?', '', 11, 'P11', 'address'),
 ('What is the telephone number of your business?', '', 12, 'P12', 'telephone'),
 ('When do you plan to launch your business?', '', 13, 'P13', 'launch date'),
 ('In which activity sector will your business work?', '', 14, 'P14', 'sector'),
 ('Present your project in a few lines: what will you offer, to whom, and how?', '', 15, 'P15', 'summary'),
 ('What competitive advantages will set your business apart from the others?', '', 16, 'P16', 'advantages'),
 ('What is the mission of your business?', '', 17, 'P17', 'mission'),
 ('Which objectives do you set for your business over its first three years?', '', 18, 'P18', 'objectives'),
 ('What is the timetable of the steps before and after the launch?', '', 19, 'P19', 'timetable');

CREATE TABLE "Menu2" (
  "Question" TEXT NOT NULL,
  "reponse" TEXT DEFAULT '',
  "pagedelaide" INTEGER NOT NULL,
  "Référence au fichier d'aide" TEXT,
  "Activité" TEXT
);
INSERT INTO "Menu2" VALUES
 ('Describe the product or service that you will offer.', '', 20, 'P20', 'product'),
 ('What are the strengths and the weaknesses of your product or service?', '', 21, 'P21', 'product'),
 ('What guarantee will you give your customers?', '', 22, 'P22', 'product'),
 ('What after-sale service will you provide?', '', 23, 'P23', 'service'),
 ('How broad will the services offered to your customers be?', '', 24, 'P24', 'service'),
 ('Give a general presentation of your activity sector.', '', 25, 'P25', 'sector'),
 ('How has your activity sector evolved over the last years, and where is it heading?', '', 26, 'P26', 'sector'),
 ('Which threats and which opportunities do you see in your activity sector?', '', 27, 'P27', 'sector'),
 ('What do you know of your activity sector, and how did you come to know it?', '', 28, 'P28', 'sector'),
 ('Which geographic area will your business serve?', '', 29, 'P29', 'market'),
 ('How will you advertise and promote your business?', '', 30, 'P30', 'strategy'),
 ('Which pricing policy will you follow, and why?', '', 31, 'P31', 'strategy'),
 ('How will you sell and distribute your product or service?', '', 32, 'P32', 'strategy');

CREATE TABLE "Menu3" (
  "question" TEXT NOT NULL,
  "reponse" TEXT DEFAULT '',
  "pagedelaide" INTEGER NOT NULL,
  "Référence au fichier d'aide" TEXT,
  "Indice verbal" TEXT
);
INSERT INTO "Menu3" VALUES
 ('How will you produce your product or deliver your service, step by step?', '', 40, 'P40', 'production'),
 ('Which equipment will you need, and do you already own any of it?', '', 41, 'P41', 'equipment'),
 ('Which technology will your business use or depend on?', '', 42, 'P42', 'technology'),
 ('How will you make sure of the quality of what you deliver?', '', 43, 'P43', 'quality'),
 ('What effect will your activities have on the environment, and how will you limit it?', '', 44, 'P44', 'environment'),
 ('Where will your business be located, and why there?', '', 45, 'P45', 'location'),
 ('Who will be your main suppliers and subcontractors?', '', 46, 'P46', 'suppliers'),
 ('What production capacity will you have, and how could it grow?', '', 47, 'P47', 'capacity');

CREATE TABLE "Menu4" (
  "question" TEXT NOT NULL,
  "reponse" TEXT DEFAULT '',
  "pagedelaide" INTEGER NOT NULL,
  "Référence au fichier d'aide" TEXT,
  "Indice verbal" TEXT
);
INSERT INTO "Menu4" VALUES
 ('What will your own role in the business be?', '', 50, 'P50', 'role'),
 ('How many jobs will your business create in its first three years?', '', 51, 'P51', 'jobs'),
 ('What type of jobs will they be (full time, part time, seasonal)?', '', 52, 'P52', 'jobs'),
 ('What training and experience will these jobs require?', '', 53, 'P53', 'prerequisites'),
 ('Are the skills you need available in your area?', '', 54, 'P54', 'skills'),
 ('Which outside people or firms will help you (accountant, lawyer, consultants)?', '', 55, 'P55', 'external'),
 ('Who will sit on your board of directors or advisory committee?', '', 56, 'P56', 'board');

CREATE TABLE "Menu5" (
  "question" TEXT NOT NULL,
  "reponse" TEXT DEFAULT '',
  "pagedelaide" INTEGER NOT NULL,
  "Référence au fichier d'aide" TEXT,
  "Inclusion au plan d'affaires" TEXT
);
INSERT INTO "Menu5" VALUES
 ('What will be the legal structure of your business, and why?', '', 57, 'P57', 'Chapter 6'),
 ('Which municipal permits and regulations apply to your business?', '', 58, 'P58', 'Chapter 6'),
 ('Which provincial or state regulations apply to your business?', '', 59, 'P59', 'Chapter 6'),
 ('Which federal regulations apply to your business?', '', 60, 'P60', 'Chapter 6'),
 ('What more should a reader know about your suppliers?', '', 61, 'P61', 'Chapter 6'),
 ('What more should a reader know about your clients?', '', 62, 'P62', 'Chapter 6'),
 ('What more should a reader know about your partners or your association?', '', 63, 'P63', 'Chapter 6'),
 ('Which documents will you add as appendices (resumes, letters of intent, quotes, leases)?', '', 64, 'P64', 'Chapter 8');
