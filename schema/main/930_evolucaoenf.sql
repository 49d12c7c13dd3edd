-- Nursing evolutions of an attendance. Only the attendance link so far; the
-- nursing record windows add their columns here.
CREATE TABLE EVOLUCAOENF (
  CODIGOCPS  INTEGER
);

CREATE INDEX EVOLUCAOENF_CODIGOCPS ON EVOLUCAOENF (CODIGOCPS);
