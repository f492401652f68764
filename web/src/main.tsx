import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

const mount = document.getElementById('root');
if (!mount) throw new Error('未找到应用挂载节点');
createRoot(mount).render(
  <StrictMode>
    <h1>维墨</h1>
  </StrictMode>,
);
