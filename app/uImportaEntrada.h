#pragma once

class QLabel;

// Where the windows of the start-up reach the import of data files. The import fills
// these in; until then the import is not available and nothing is checked.

// True once the import exists (the login's "Importar dados" button shows then).
bool ImportacaoDisponivel();
// Imports a data file chosen by the user.
void ExecutarImportacao();
// True once the cloud's received-files check exists (the main window's timer runs then).
bool VerificacaoNovosArquivosDisponivel();
// Asks the cloud service whether files wait: writes the notice and stores the
// interval the service returns.
void VerificarNovosArquivos(QLabel *aviso);
// Imports the files waiting in the cloud when the service answers; false when not.
bool ImportarArquivosNuvem();
