-- Stock items drained into the inpatient account: each issue item
-- (SAIDA2.SEQUENCIA, ORIGEM 'S') and return item (DEV2.INDICE, ORIGEM 'D')
-- of the stock database counts in one drain only, whatever the periods of
-- later drains. INTER3NO is the mat/med line that charged it; empty when
-- the item's issues and returns cancelled out and no line was made.
-- Deleting the line frees its items for another drain.
CREATE TABLE INTER32DRENO (
  ORIGEM     CHAR(1) NOT NULL,
  ITEM       INTEGER NOT NULL,
  CODIGOINT  INTEGER,
  INTER3NO   INTEGER,
  CONSTRAINT PK_INTER32DRENO PRIMARY KEY (ORIGEM, ITEM),
  CONSTRAINT FK_INTER32DRENO_LINHA FOREIGN KEY (INTER3NO) REFERENCES INTER32 (INTER3NO) ON DELETE CASCADE
);
