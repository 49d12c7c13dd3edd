-- Appointments: the slots of a professional's agenda; an empty PACIENTE is a free slot.
CREATE GENERATOR GEN_MARCACAO;

CREATE TABLE MARCACAO (
  NUMERO                      INTEGER NOT NULL,
  A_MEDICOS                   INTEGER,
  DATA                        DATE,
  HORA                        TIME,
  SALA                        VARCHAR(2),
  EXTRA                       CHAR(1),
  ESTADO                      CHAR(1),
  CODIGOPAC                   INTEGER,
  PACIENTE                    VARCHAR(50),
  TELEFONE                    VARCHAR(15),
  TELEFONEAUX                 VARCHAR(15),
  MATRICULADIGITADO           VARCHAR(30),
  ACOMPANHANTE                CHAR(1),
  COR                         VARCHAR(10),
  DESTAQUE                    CHAR(1),
  CONVENIO                    INTEGER,
  PLANO                       VARCHAR(4),
  CODIGOAMB                   VARCHAR(8),
  CODIGOPROC                  INTEGER,
  GRUPOSUS                    VARCHAR(2),
  OBSERVACAO                  VARCHAR(500),
  QUEIXA                      VARCHAR(80),
  CONTRASTE                   CHAR(1),
  ANESTESIA                   VARCHAR(30),
  DILATANDO                   CHAR(1),
  SOLCREMEB                   VARCHAR(8),
  AUTORIZADO                  CHAR(1),
  GUIACONV                    VARCHAR(25),
  UNIDADENEGOCIO              INTEGER,
  UNIDADENEGOCIO_SOLICITANTE  INTEGER,
  REVISAO                     CHAR(1),
  PRESENCIAL                  CHAR(1),
  DICOM                       INTEGER,
  STATUS                      INTEGER,
  TIPO                        CHAR(1),
  CONTATO                     CHAR(1),
  CONFIRMADO                  CHAR(1),
  MSGCONFIRMA                 VARCHAR(80),
  ZAP                         CHAR(1),
  SMS                         CHAR(1),
  HORA1                       TIME,
  HORA2                       TIMESTAMP,
  HORA3                       TIME,
  HORAFATURA                  TIME,
  DATAHORA                    TIMESTAMP,
  TRIAGEM                     INTEGER,
  ORDEMTRIAGEM                SMALLINT,
  IMPRESSOETIQUETA            CHAR(1),
  CODIGOCPS                   INTEGER,
  CODIGO                      INTEGER,
  CADASTRADOEM                TIMESTAMP,
  DATA2                       TIMESTAMP,
  USER2                       INTEGER,
  DATAUSER1                   TIMESTAMP,
  DATAUSER2                   TIMESTAMP,
  IP                          VARCHAR(16),
  IP1                         VARCHAR(16),
  VERSAO                      VARCHAR(20),
  VERSAO1                     VARCHAR(20),
  USERMARCOU                  INTEGER,
  DATAMARCOU                  DATE,
  USERCONFIRMA                INTEGER,
  DATACONFIRMA                DATE,
  USERB1                      INTEGER,
  USERB2                      INTEGER,
  BLOQUEIODIA                 CHAR(1),
  USERGERACAO                 INTEGER,
  DATASINC                    TIMESTAMP,
  IMPRESSO                    INTEGER,
  CHAMADO                     TIMESTAMP,
  -- The instants of HORA1, HORA3 and HORAFATURA with their day: a patient
  -- who comes after midnight for a slot of the evening before is later
  -- than the slot. The program reads these; the times of day follow them
  -- (MARCACAO_HORAS) for the reports and programs that read those.
  ENTROUEM                    TIMESTAMP,
  CHEGOUEM                    TIMESTAMP,
  FATURADOEM                  TIMESTAMP,
  CONSTRAINT PK_MARCACAO PRIMARY KEY (NUMERO)
);
CREATE INDEX MARCACAO_A_MEDICOS ON MARCACAO (A_MEDICOS, DATA);
-- A patient's appointments of a day (the same-day notices of the book).
CREATE INDEX MARCACAO_CODIGOPAC ON MARCACAO (CODIGOPAC, DATA);
-- One patient per professional, day and time, held by the database: a booked
-- row (one with a patient's name) has its slot as key; a free row has none
-- (NULL, which a unique index never compares), so a slot may have several
-- free rows. The book's rules read the message's patient from the row that
-- holds the key (data/RegrasMarcacao.cpp).
CREATE UNIQUE INDEX MARCACAO_HORARIO_MARCADO ON MARCACAO COMPUTED BY
  (CASE WHEN COALESCE(TRIM(PACIENTE), '') <> '' THEN A_MEDICOS || '|' || DATA || '|' || HORA END);

SET TERM ^ ;
CREATE TRIGGER MARCACAO_BI FOR MARCACAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NUMERO IS NULL) THEN
    NEW.NUMERO = GEN_ID(GEN_MARCACAO, 1);
END^
-- The change stamp: the day's calls of a professional are told by it.
CREATE TRIGGER MARCACAO_SINC FOR MARCACAO ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS
BEGIN
  NEW.DATASINC = CURRENT_TIMESTAMP;
END^
-- Each time of day and its instant say the same: the instant written wins
-- and gives the time; a time written alone (by a program that knows only
-- the time) gives the instant on the slot's day.
CREATE TRIGGER MARCACAO_HORAS FOR MARCACAO ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS
BEGIN
  IF (NEW.ENTROUEM IS DISTINCT FROM OLD.ENTROUEM) THEN
    NEW.HORA1 = CAST(NEW.ENTROUEM AS TIME);
  ELSE IF (NEW.HORA1 IS DISTINCT FROM OLD.HORA1) THEN
    NEW.ENTROUEM = NEW.DATA + NEW.HORA1;
  IF (NEW.CHEGOUEM IS DISTINCT FROM OLD.CHEGOUEM) THEN
    NEW.HORA3 = CAST(NEW.CHEGOUEM AS TIME);
  ELSE IF (NEW.HORA3 IS DISTINCT FROM OLD.HORA3) THEN
    NEW.CHEGOUEM = NEW.DATA + NEW.HORA3;
  IF (NEW.FATURADOEM IS DISTINCT FROM OLD.FATURADOEM) THEN
    NEW.HORAFATURA = CAST(NEW.FATURADOEM AS TIME);
  ELSE IF (NEW.HORAFATURA IS DISTINCT FROM OLD.HORAFATURA) THEN
    NEW.FATURADOEM = NEW.DATA + NEW.HORAFATURA;
END^
SET TERM ; ^
-- A database made before the instants: each time of day on its slot's day
-- (the day of a time stored after midnight is not known any more). The
-- filling changes no appointment: the change stamp stays as it was.
ALTER TRIGGER MARCACAO_SINC INACTIVE;
UPDATE MARCACAO SET ENTROUEM = DATA + HORA1, CHEGOUEM = DATA + HORA3, FATURADOEM = DATA + HORAFATURA
  WHERE ENTROUEM IS NULL AND CHEGOUEM IS NULL AND FATURADOEM IS NULL
    AND (HORA1 IS NOT NULL OR HORA3 IS NOT NULL OR HORAFATURA IS NOT NULL);
ALTER TRIGGER MARCACAO_SINC ACTIVE;

-- Surgery bookings.
CREATE GENERATOR GEN_MARCACIRURGIA;

CREATE TABLE MARCACIRURGIA (
  NUMERO         INTEGER NOT NULL,
  PACIENTE       VARCHAR(50),
  DATA           DATE,
  OBSERVACAO     VARCHAR(100),
  TELEFONE       VARCHAR(11),
  HORA           TIME,
  A_MEDICOS      SMALLINT,
  TIPO           CHAR(1),
  CODIGOPAC      INTEGER,
  CADASTRADOEM   TIMESTAMP,
  ESTADO         CHAR(1),
  HORA1          TIME,
  HORA2          TIME,
  DATAHORA       TIMESTAMP,
  CODIGOPROC     INTEGER,
  CODIGOAMB      VARCHAR(8),
  CONVENIO       INTEGER,
  ANESTESIA      VARCHAR(30),
  ESPECIALIDADE  VARCHAR(4),
  FEITO          CHAR(1),
  SALA           VARCHAR(2),
  USER1          INTEGER,
  USER2          INTEGER,
  DATA1          TIMESTAMP,
  DATA2          TIMESTAMP,
  OPE            VARCHAR(150),
  TIPOCIRURGIA   CHAR(1),
  CID            VARCHAR(4),
  ANOTACOES      BLOB SUB_TYPE TEXT,
  RESERVAUTI     CHAR(1),
  RESERVASANGUE  CHAR(1),
  BIOPSIACONG    CHAR(1),
  GRUPOSUS       VARCHAR(2),
  GRUPOSUS1      VARCHAR(2),
  GRUPOSUS2      VARCHAR(2),
  GRUPOSUS3      VARCHAR(2),
  GRUPOSUS4      VARCHAR(2),
  CODIGOAMB1     VARCHAR(8),
  CODIGOAMB2     VARCHAR(8),
  CODIGOAMB3     VARCHAR(8),
  CODIGOAMB4     VARCHAR(8),
  CODIGOPROC1    INTEGER,
  CODIGOPROC2    INTEGER,
  CODIGOPROC3    INTEGER,
  CODIGOPROC4    INTEGER,
  TIPOACOM       CHAR(1),
  PREVISAOFIM    TIME,
  A_ALA          INTEGER,
  A_LEITO        INTEGER,
  CODIGOCPS      INTEGER,
  ORTESE         CHAR(1),
  PROTESE        CHAR(1),
  ARCOC          CHAR(1),
  ESTADOCIR      CHAR(1),
  MOTIVOCANCELA  SMALLINT,
  CIRURGIA       VARCHAR(30),
  CONSTRAINT PK_MARCACIRURGIA PRIMARY KEY (NUMERO)
);
CREATE INDEX MARCACIRURGIA_A_MEDICOS ON MARCACIRURGIA (A_MEDICOS, DATA);
CREATE INDEX MARCACIRURGIA_DATA ON MARCACIRURGIA (DATA);
-- One booking per room, day and start time, held by the database: two
-- stations saving the same room and start at once cannot both store it.
-- A booking without a room or a start time claims nothing.
CREATE UNIQUE INDEX MARCACIRURGIA_SALA_HORARIO ON MARCACIRURGIA COMPUTED BY
  (CASE WHEN COALESCE(TRIM(SALA), '') <> '' AND HORA1 IS NOT NULL THEN DATA || '|' || TRIM(SALA) || '|' || HORA1 END);

-- Reasons a surgery booking was suspended or cancelled.
CREATE GENERATOR GEN_MOTIVOCANCELACIR;

CREATE TABLE MOTIVOCANCELACIR (
  INDICE  SMALLINT NOT NULL,
  NOME    VARCHAR(60),
  CONSTRAINT PK_MOTIVOCANCELACIR PRIMARY KEY (INDICE)
);

SET TERM ^ ;
CREATE TRIGGER MOTIVOCANCELACIR_BI FOR MOTIVOCANCELACIR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN
    NEW.INDICE = GEN_ID(GEN_MOTIVOCANCELACIR, 1);
END^

-- The days of a month the booking window's calendar bolds for a surgeon:
-- the days that hold at least one booked surgery (a booking with a patient
-- that was not cancelled).
CREATE PROCEDURE DIASMARCACIRURGIA (MEDICO INTEGER, MES VARCHAR(2), ANO VARCHAR(4))
RETURNS (DIA SMALLINT)
AS
  DECLARE INICIO DATE;
BEGIN
  INICIO = CAST(TRIM(ANO) || '-' || TRIM(MES) || '-01' AS DATE);
  FOR SELECT DISTINCT EXTRACT(DAY FROM DATA) FROM MARCACIRURGIA
       WHERE A_MEDICOS = :MEDICO AND DATA >= :INICIO AND DATA < DATEADD(1 MONTH TO :INICIO)
         AND COALESCE(TRIM(PACIENTE), '') <> '' AND FEITO IS DISTINCT FROM '7'
        INTO :DIA DO
    SUSPEND;
END^
SET TERM ; ^

SET TERM ^ ;
CREATE TRIGGER MARCACIRURGIA_BI FOR MARCACIRURGIA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NUMERO IS NULL) THEN
    NEW.NUMERO = GEN_ID(GEN_MARCACIRURGIA, 1);
END^
SET TERM ; ^

-- Appointments removed from an agenda, with the reason.
CREATE GENERATOR GEN_LIMPOS;

CREATE TABLE MARCACAO_REG_LIMPOS (
  NUMERO        INTEGER NOT NULL,
  PACIENTE      VARCHAR(50),
  DATA          TIMESTAMP,
  OBSERVACAO    VARCHAR(80),
  SALA          VARCHAR(2),
  CIRURGIA      VARCHAR(30),
  ANESTESIA     VARCHAR(30),
  TELEFONE      VARCHAR(11),
  HORA          TIMESTAMP,
  CONVENIO      INTEGER,
  A_MEDICOS     INTEGER,
  TIPO          CHAR(1),
  CODIGOPAC     INTEGER,
  CADASTRADOEM  TIMESTAMP,
  HORA1         TIMESTAMP,
  HORA2         TIMESTAMP,
  ESTADO        CHAR(1),
  CONTATO       CHAR(1),
  DATAHORA      TIMESTAMP,
  FEITO         CHAR(1),
  CODIGOPROC    INTEGER,
  CODIGOAMB     VARCHAR(8),
  CONTADOR      SMALLINT,
  CODIGO        INTEGER,
  EXTRA         CHAR(1),
  TELEFONEAUX   VARCHAR(11),
  CODIGOCPS     INTEGER,
  STATUS        INTEGER,
  DATA2         TIMESTAMP,
  CONTRASTE     CHAR(1),
  SOLCREMEB     VARCHAR(8),
  MEDRESP       INTEGER,
  DICOM         INTEGER,
  USER2         INTEGER,
  SOLICITACAO   INTEGER,
  AUTORIZADO    CHAR(1),
  DATASINC      TIMESTAMP,
  HORA3         TIMESTAMP,
  XML           CHAR(1),
  PLANO         VARCHAR(2),
  CONFIRMADO    CHAR(1),
  DATAUSER1     TIMESTAMP,
  DATAUSER2     TIMESTAMP,
  IP            VARCHAR(16),
  VERSAO        VARCHAR(20),
  IP1           VARCHAR(16),
  VERSAO1       VARCHAR(20),
  DILATANDO     CHAR(1),
  MOTIVOEXC     VARCHAR(200),
  DATAEXC       TIMESTAMP,
  CONSTRAINT PK_MARCACAO_REG_LIMPOS PRIMARY KEY (NUMERO)
);

SET TERM ^ ;
CREATE TRIGGER MARCACAO_REG_LIMPOS_BI FOR MARCACAO_REG_LIMPOS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NUMERO IS NULL) THEN
    NEW.NUMERO = GEN_ID(GEN_LIMPOS, 1);
END^
SET TERM ; ^

-- Puts an emergency attendance into a professional's list for the day: an
-- appointment at the current time, ready to be attended, linked to the
-- attendance. Answers the new appointment's number.
SET TERM ^ ;
CREATE PROCEDURE INCLUIR_MARCACAO (CODIGOCPS INTEGER, MEDICOS INTEGER)
RETURNS (RESPOSTA VARCHAR(40))
AS
DECLARE VARIABLE NUMERO INTEGER;
DECLARE VARIABLE HORA TIME;
BEGIN
  NUMERO = GEN_ID(GEN_MARCACAO, 1);
  -- One patient per professional, day and time (MARCACAO_HORARIO_MARCADO):
  -- an emergency put into a second another patient holds takes the next free one.
  HORA = CURRENT_TIME;
  WHILE (EXISTS (SELECT 1 FROM MARCACAO WHERE A_MEDICOS = :MEDICOS AND DATA = CURRENT_DATE AND HORA = :HORA
                 AND COALESCE(TRIM(PACIENTE), '') <> '')) DO
    HORA = DATEADD(1 SECOND TO HORA);
  INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, TELEFONE, CONVENIO, STATUS, TIPO,
                        CODIGOCPS, CODIGO, CADASTRADOEM)
  SELECT :NUMERO, :MEDICOS, CURRENT_DATE, :HORA, C.CODIGOPAC, P.A_NOME, P.TELEFONE, C.CONVENIO, 2, 'P',
         C.CODIGOCPS, C.CODIGO, CURRENT_TIMESTAMP
  FROM CPS1 C LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)
  WHERE C.CODIGOCPS = :CODIGOCPS;
  RESPOSTA = CAST(:NUMERO AS VARCHAR(40));
  SUSPEND;
END^
SET TERM ; ^
