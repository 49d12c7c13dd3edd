-- Prescriptions of an attendance. Only the attendance link so far; the
-- prescription windows add their columns here.
CREATE TABLE NOTAMED (
  CODIGOCPS  INTEGER,
  DATAHORATRAVA TIMESTAMP
);

CREATE INDEX NOTAMED_CODIGOCPS ON NOTAMED (CODIGOCPS);
