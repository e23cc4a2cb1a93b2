-- Coded queries: what a lookup's code name and sequence ID stand for. {FILTER} takes the
-- caller's condition ("1 = 1" when it sends none); {VALUE1} ... take the caller's values
-- as bound parameters. The host appends ORDER BY (the caller's order or CQD005).
INSERT INTO QORCQD (CQD001, CQD002, CQD003, CQD004, CQD005, CQD006) VALUES
    ('VMKNDA', '001', 'SELECT NDA001, NDA002 FROM VMKNDA WHERE NDA006 = ''T'' AND {FILTER}',
     'NDA001;NDA002', 'NDA001', '會計科目（使用中）');
INSERT INTO QORCQD (CQD001, CQD002, CQD003, CQD004, CQD005, CQD006) VALUES
    ('VMKNDA', '002', 'SELECT NDA001, NDA002, NDA004 FROM VMKNDA WHERE NDA006 = ''T'' AND NDA003 = 3 AND NDA007 = {VALUE1} AND {FILTER}',
     'NDA001;NDA002;NDA004', 'NDA001', '某一類別的明細科目');
INSERT INTO QORCQD (CQD001, CQD002, CQD003, CQD004, CQD005, CQD006) VALUES
    ('NWFJDF', '001', 'SELECT JDF001, JDF002, JDF009 FROM NWFJDF WHERE {FILTER}',
     'JDF001;JDF002;JDF009', 'JDF001', '進口常用分錄');
