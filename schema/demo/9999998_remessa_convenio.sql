-- The public-system insurer of the demo has a monthly allotment, so the
-- appointment book shows what it has used of it and the balance.
UPDATE CONVENIO SET REMESSA = 5000 WHERE CONVENIO = 3;
