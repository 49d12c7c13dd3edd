-- The inpatient record's extras on the demo inpatients: the notice of the
-- patient of attendance 71 and the plans of its therapeutic project.
UPDATE PACIENTE SET OBSERVACAOMED = 'Alérgico a dipirona e a látex. Risco de queda: acompanhante obrigatório.'
 WHERE CODIGOPAC = 51 AND OBSERVACAOMED IS NULL;
UPDATE CPS1 SET PLANOENFERMAGEM = 'Mudança de decúbito de 2/2h; controle de sinais vitais de 4/4h.',
                PLANOFISIO = 'Fisioterapia respiratória 2x ao dia.'
 WHERE CODIGOCPS = 71;
