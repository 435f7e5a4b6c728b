#pragma once

class QLabel;

// Where the windows of the start-up reach the import of data files.

// True once the import exists (the login's "Importar dados" button shows then).
bool ImportacaoDisponivel();
// Imports a data file chosen by the user at the login: only a new installation or
// the company's own file.
void ExecutarImportacao();
// Imports a data file chosen by the user after the login (the main window's menu).
void ExecutarImportacaoPrincipal();
// True once the cloud's received-files check exists (the main window's timer runs then).
bool VerificacaoNovosArquivosDisponivel();
// Asks the cloud service whether files wait: writes the notice and stores the
// interval the service returns.
void VerificarNovosArquivos(QLabel *aviso);
// Imports the files waiting in the cloud when the service answers; false when not.
bool ImportarArquivosNuvem();
