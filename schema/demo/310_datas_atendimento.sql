-- The demo company takes attendances of any date from 2000 to 2099, and its
-- insurers take outpatient, emergency and inpatient care (the insurers
-- registry is where a hospital sets these three flags; an empty flag refuses
-- that kind of attendance).
UPDATE EMPRESAS SET P_DATAMIN = '2000-01-01', P_DATAMAX = '2099-12-31';
UPDATE CONVENIO SET AMBULATORIO = 'S', EMERGENCIA = 'S', INTERNAMENTO = 'S' WHERE CONVENIO IN (1, 2, 3);
