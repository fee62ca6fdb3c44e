import './styles.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { MainPage } from './MainPage';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <MainPage />
  </StrictMode>,
);
