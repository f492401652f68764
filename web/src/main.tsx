import { boot } from './app/boot';
import './app/app.css';

boot();
