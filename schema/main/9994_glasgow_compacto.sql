-- The compact Glasgow window of the record-template frames keeps its
-- assessments here, apart from the inpatient record's scales: no list, chart
-- or print reads them. Its keys come from the scales' own generator.
CREATE TABLE PROTOCOLOSMEDICOS1 (
  PROTOCOLOSMEDICOS_ID INTEGER NOT NULL,
  TIPO            SMALLINT NOT NULL,
  CODIGOCPS       INTEGER NOT NULL,
  DATA            TIMESTAMP,
  USER1           INTEGER NOT NULL,
  DATA1           TIMESTAMP NOT NULL,
  IP              VARCHAR(16),
  VERSAO          VARCHAR(20),
  USER2           INTEGER,
  DATA2           TIMESTAMP,
  IP1             VARCHAR(16),
  VERSAO1         VARCHAR(20),
  RESULTADO       INTEGER,
  OPCAO01         INTEGER,
  OPCAO02         INTEGER,
  OPCAO03         INTEGER,
  OPCAO04         INTEGER,
  OPCAO05         INTEGER,
  OPCAO06         INTEGER,
  OPCAO07         INTEGER,
  OPCAO08         INTEGER,
  OPCAO09         INTEGER,
  OPCAO10         INTEGER,
  CONSTRAINT PK_PROTOCOLOSMEDICOS1 PRIMARY KEY (PROTOCOLOSMEDICOS_ID)
);
CREATE INDEX PROTOCOLOSMEDICOS1_CPS ON PROTOCOLOSMEDICOS1 (CODIGOCPS, TIPO);

-- Made after the reports' role took every table: reports read it as well.
GRANT SELECT ON PROTOCOLOSMEDICOS1 TO ROLE RELATORIO_LEITURA;
