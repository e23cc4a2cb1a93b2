IF NOT EXISTS (select * from sysobjects where name = 'NWFJDF') BEGIN select 'TABLE NO EXIST' END ELSE BEGIN select A = JDF001, [JDF 002] from NWFJDF -- c
 where JDF001 like 'A%' /* x */ END