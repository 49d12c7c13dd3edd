-- The demo company takes attendances of any date from 2000 to 2099, and its
-- insurers take outpatient and emergency care.
UPDATE EMPRESAS SET P_DATAMIN = '2000-01-01', P_DATAMAX = '2099-12-31';
UPDATE CONVENIO SET AMBULATORIO = 'S', EMERGENCIA = 'S' WHERE CONVENIO IN (1, 2, 3);
