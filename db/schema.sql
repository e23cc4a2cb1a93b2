-- The product database. Written in the part of SQL that SQLite and PostgreSQL both accept;
-- the host replaces @AUTOID@ (a key the database numbers) and @NOW@ (the local time in the
-- audit columns' text form) for each engine.
-- Column names are a three-letter table code and a three-digit number; 901 to 904 are the
-- audit columns (creator, creation time, modifier, modification time; times as text
-- "yyyy-MM-dd hh:mm:ss.zzz").

-- Purchase accounting entry settings: the accounts used when import vouchers are posted.
CREATE TABLE NWFJDF (
    JDF001 VARCHAR(6) NOT NULL PRIMARY KEY, -- entry code
    JDF002 VARCHAR(10),                     -- inventory account
    JDF003 VARCHAR(10),                     -- custom debit account 1
    JDF004 VARCHAR(10),                     -- custom debit account 2
    JDF005 VARCHAR(10),                     -- custom debit account 3
    JDF006 VARCHAR(10),                     -- prepayment account 1
    JDF007 VARCHAR(10),                     -- prepayment account 2
    JDF008 VARCHAR(10),                     -- prepayment account 3
    JDF009 VARCHAR(10),                     -- accounts-payable account
    JDF010 VARCHAR(10),                     -- custom credit account 1
    JDF011 VARCHAR(10),                     -- custom credit account 2
    JDF012 VARCHAR(10),                     -- custom credit account 3
    JDF013 VARCHAR(10),                     -- reserved
    JDF014 VARCHAR(10),                     -- reserved
    JDF015 VARCHAR(2),                      -- reserved
    JDF016 VARCHAR(1),                      -- reserved
    JDF017 VARCHAR(20),                     -- reserved
    JDF018 VARCHAR(20),                     -- reserved
    JDF019 NUMERIC(13,4),                   -- reserved
    JDF020 NUMERIC(13,4),                   -- reserved
    JDF901 VARCHAR(8),
    JDF902 VARCHAR(24) DEFAULT @NOW@,      -- creation time, filled at insert
    JDF903 VARCHAR(8),
    JDF904 VARCHAR(24)
);

-- Chart of accounts.
CREATE TABLE VMKNDA (
    NDA001 VARCHAR(10) NOT NULL PRIMARY KEY, -- account code
    NDA002 VARCHAR(20) NOT NULL,             -- account name
    NDA003 INTEGER NOT NULL,                 -- level: 1 class, 2 group, 3 detail account
    NDA004 VARCHAR(1) NOT NULL,              -- normal balance: D debit, C credit
    NDA005 VARCHAR(10),                      -- parent account code (empty at level 1)
    NDA006 VARCHAR(1) NOT NULL,              -- active: T / F
    NDA007 VARCHAR(1) NOT NULL,              -- class: 1 assets 2 liabilities 3 equity
                                             -- 4 revenue 5 costs 6 expenses 7 non-operating
    NDA901 VARCHAR(8),
    NDA902 VARCHAR(24),
    NDA903 VARCHAR(8),
    NDA904 VARCHAR(24)
);

-- Column layouts of the grids: one row per user, program, grid and field.
CREATE TABLE QORBCB (
    BCB001 VARCHAR(20) NOT NULL,  -- user ID
    BCB002 VARCHAR(20) NOT NULL,  -- program name
    BCB003 VARCHAR(30) NOT NULL,  -- field name
    BCB004 VARCHAR(40) NOT NULL,  -- grid component name
    BCB005 VARCHAR(1),            -- T hidden, F shown
    BCB007 INTEGER,               -- display position of a shown column; -1 hidden
    BCB008 VARCHAR(1),            -- T fixed column
    BCB010 VARCHAR(20),           -- program name
    BCB901 VARCHAR(20),
    BCB902 VARCHAR(24),
    BCB903 VARCHAR(20),
    BCB904 VARCHAR(24),
    PRIMARY KEY (BCB001, BCB002, BCB003, BCB004)
);

-- Tutorial catalogue: the videos of a program.
CREATE TABLE QORBCA (
    BCA002 VARCHAR(20) NOT NULL PRIMARY KEY, -- program name
    BCA003 VARCHAR(60),                      -- program caption
    BCA027 VARCHAR(60),                      -- sub-folder of the program's videos
    BCA028 VARCHAR(255),                     -- video file names separated by ";"
    BCA901 VARCHAR(20),
    BCA902 VARCHAR(24),
    BCA903 VARCHAR(20),
    BCA904 VARCHAR(24)
);

-- Usage log, written through the procedure SaveToQORBUE (the host runs it as one insert
-- that stamps BUE902 and BUE904).
CREATE TABLE QORBUE (
    BUE001 @AUTOID@,       -- entry number
    BUE002 VARCHAR(20),    -- program ID
    BUE003 VARCHAR(255),   -- key field names (";"-joined); per-field detail: field name
    BUE004 VARCHAR(2000),  -- key values; per-field detail: the field's text
    BUE005 VARCHAR(60),    -- machine name
    BUE006 VARCHAR(2),     -- operation: 2A/2C opened/closed, 3x add, 4x modify, 5x delete,
                           -- 6x per-field detail (A completed, B raised)
    BUE007 VARCHAR(30),    -- table name
    BUE008 VARCHAR(255),   -- key display labels
    BUE901 VARCHAR(20),
    BUE902 VARCHAR(24),
    BUE903 VARCHAR(20),
    BUE904 VARCHAR(24)
);

-- Running programs: a row per machine, user and program while the program is open.
CREATE TABLE QORBWA (
    BWA001 VARCHAR(60) NOT NULL,  -- machine name
    BWA002 VARCHAR(20) NOT NULL,  -- user ID
    BWA003 VARCHAR(20) NOT NULL,  -- program name (upper case)
    BWA004 VARCHAR(24),           -- opened at
    PRIMARY KEY (BWA001, BWA002, BWA003)
);

-- Side entries of a record (attachments and notes), removed with the record.
CREATE TABLE QORBGA (
    BGA001 VARCHAR(20) NOT NULL,   -- program name
    BGA002 VARCHAR(255) NOT NULL,  -- key values of the record, joined with ";|"
    BGA003 INTEGER NOT NULL,       -- sequence
    BGA004 VARCHAR(255),           -- file name or note
    BGA005 INTEGER,                -- size of the attached file in bytes
    BGA006 @BLOB@,                 -- content of the attached file
    BGA901 VARCHAR(20),
    BGA902 VARCHAR(24),
    BGA903 VARCHAR(20),
    BGA904 VARCHAR(24),
    PRIMARY KEY (BGA001, BGA002, BGA003)
);

-- Memo of a program: one plain text per program, with who changed it last and when.
CREATE TABLE QORMMO (
    MMO001 VARCHAR(20) NOT NULL,   -- program name
    MMO002 TEXT,                   -- the memo
    MMO901 VARCHAR(20),
    MMO902 VARCHAR(24),
    MMO903 VARCHAR(20),
    MMO904 VARCHAR(24),
    PRIMARY KEY (MMO001)
);

-- Process map entries: which programs appear on which map.
CREATE TABLE QORTRL (
    TRL001 VARCHAR(20) NOT NULL,  -- map ID
    TRL002 INTEGER NOT NULL,      -- position on the map
    TRL003 VARCHAR(7) NOT NULL,   -- program name, first 7 characters, upper case
    TRL004 VARCHAR(60),           -- caption on the map
    PRIMARY KEY (TRL001, TRL002)
);

-- Message texts by nine-digit ID; "%s" marks where an argument goes.
CREATE TABLE QORMSG (
    MSG001 VARCHAR(9) NOT NULL PRIMARY KEY,
    MSG002 VARCHAR(255) NOT NULL
);

-- Help answers by program ID (OnLoadData kind 8).
CREATE TABLE QORHLP (
    HLP001 VARCHAR(20) NOT NULL PRIMARY KEY,  -- program ID, upper case
    HLP002 VARCHAR(255) NOT NULL              -- the text the host answers
);

-- Coded queries (OnLoadData kind 1): the SQL behind a code name and sequence ID.
CREATE TABLE QORCQD (
    CQD001 VARCHAR(20) NOT NULL,    -- code name (table), upper case
    CQD002 VARCHAR(10) NOT NULL,    -- sequence ID
    CQD003 VARCHAR(2000) NOT NULL,  -- SELECT with the slots {FILTER} and {VALUE1} ...
    CQD004 VARCHAR(255),            -- return fields, ";"-joined
    CQD005 VARCHAR(100),            -- order when the request names none
    CQD006 VARCHAR(60),             -- description
    PRIMARY KEY (CQD001, CQD002)
);

-- Users of the product.
CREATE TABLE QORUSR (
    USR001 VARCHAR(20) NOT NULL PRIMARY KEY,  -- user ID
    USR002 VARCHAR(20) NOT NULL,              -- name
    USR003 VARCHAR(8),                        -- default company
    USR004 VARCHAR(10),                       -- rights (T/F per right, in the product's order)
    USR005 VARCHAR(1) NOT NULL                -- active: T / F
);

-- Companies (books) kept in this database.
CREATE TABLE QORCMP (
    CMP001 VARCHAR(8) NOT NULL PRIMARY KEY,  -- company ID
    CMP002 VARCHAR(60) NOT NULL,             -- name
    CMP003 VARCHAR(10),                      -- product type (settings file name)
    CMP004 VARCHAR(1),                       -- dates in the Minguo calendar: T / F
    CMP005 VARCHAR(1),                       -- date separator: "/" or "-"
    CMP006 VARCHAR(10)                       -- tax ID
);
