-- A professional group, so that a professional can be registered in the
-- demo (keys from 50 up: the tests take the low keys for their own groups).
INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, A_RETI, A_RETE, CONSULTA, VISITA, EMERGENCIA, CONSULTAEMERGENCIA, CODIGO, A_CODIGO1, DATA1)
VALUES (50, 'CIRURGIA E CLINICA GERAL', 70, 70, 70, 70, 70, 70, 1, 1, CURRENT_TIMESTAMP);
SET GENERATOR GEN_GRUPOMED TO 50;

-- The demo's requesting professionals, specialties of professionals and
-- insurer settings carry keys of their own; new rows take the next ones.
SET GENERATOR GEN_MEDICOSOL TO 100;
SET GENERATOR GEN_DEFPROF1 TO 100;
SET GENERATOR GEN_DEFPROF4 TO 100;
-- New professionals come after the demo's (51 and up).
SET GENERATOR GEN_MEDICOS TO 100;
